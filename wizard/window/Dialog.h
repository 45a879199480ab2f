// The small frameless notice window of the wizard.
#pragma once

#include <QDialog>

class QHBoxLayout;
class QLabel;

struct Ui_Dialog {
    QHBoxLayout* horizontalLayout;
    QLabel* label;
    void setupUi(QDialog* Dialog);
};

class Dialog : public QDialog {
    Q_OBJECT
public:
    explicit Dialog(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;

private:
    Ui_Dialog ui{};
};
