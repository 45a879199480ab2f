// The empty-list panel's form in a dialog of its own. The page itself
// applies the form to a plain child dialog instead.
#pragma once

#include <QDialog>

namespace Ui {
class AppEmptyDialog;
}

class AppEmptyDialog : public QDialog {
    Q_OBJECT
public:
    explicit AppEmptyDialog(QWidget* parent = nullptr);
    ~AppEmptyDialog() override;

private:
    Ui::AppEmptyDialog* ui_;
};
