// The panel shown in the middle of the tab while no server is listed: a
// line of help and an Add button.
#pragma once

#include <QDialog>

namespace Ui {
class RemoteServerMonitorEmptyDialog;
}

class RemoteServerMonitorEmptyDialog : public QDialog {
    Q_OBJECT
public:
    explicit RemoteServerMonitorEmptyDialog(QWidget* parent = nullptr);
    ~RemoteServerMonitorEmptyDialog() override;

    Ui::RemoteServerMonitorEmptyDialog* form() const { return ui_; }

signals:
    void notifyAddBtnPressed();

public slots:
    void onaddBtnPressed();

private:
    Ui::RemoteServerMonitorEmptyDialog* ui_;
};
