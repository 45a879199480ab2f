// The time-out cell's editor: a line edit of up to three digits. The range
// is the record's business (60..300 s); the editor only reads the number.
#pragma once

#include <QWidget>

class QEvent;
class QLineEdit;

class AppMonitorEditorWidget : public QWidget {
    Q_OBJECT
public:
    explicit AppMonitorEditorWidget(QWidget* parent = nullptr);

    void setEdtValue(int value);
    // The text as a decimal number (0 when empty or not a number); whether
    // it was one.
    bool getEdtValue(int* out) const;
    void setEdtEnable(bool enable);
    QLineEdit* lineEdit() const { return edit_; }

signals:
    void notifyEdtValueChanged();

public slots:
    void gotFilterEvent(QObject* object, QEvent* event);
    void commitFinalValue();

private:
    QLineEdit* edit_;
};
