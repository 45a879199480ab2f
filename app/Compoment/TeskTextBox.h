// The kit's text box: a line edit with a clear button while it holds text
// and a red error line under it. TriggerValidator asks the page to check
// the text (after editing, after clearing and when the pointer leaves).
#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QVBoxLayout;

class TeskTextBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString placeholderText READ placeholderText WRITE setPlaceholderText)
    Q_PROPERTY(QString editText READ editText WRITE setEditText)
    Q_PROPERTY(QString errorText READ errorText WRITE setErrorText)
    Q_PROPERTY(QString inputMask READ inputMask WRITE setInputMask)

public:
    explicit TeskTextBox(QWidget* parent = nullptr);

    QString placeholderText() const;
    void setPlaceholderText(QString text);
    QString editText() const;
    QString inputMask() const;
    QString errorText() const;
    void setInputMask(QString mask);

signals:
    void TriggerValidator();

public slots:
    void editCleared();
    void setErrorText(QString text);
    // Sets the text without validating it.
    void setEditText(QString text);

private slots:
    void editChanged(QString text);
    void editFinished();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QLineEdit* lineEdit_;
    QLabel* errorLabel_;
    QVBoxLayout* layout_;
    QAction* clearAction_;
};
