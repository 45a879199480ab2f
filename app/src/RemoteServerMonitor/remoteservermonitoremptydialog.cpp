/*
 * Relays a press of the panel's button as notifyAddBtnPressed and leaves the reaction to whoever
 * is connected.
 */
#include "remoteservermonitoremptydialog.h"

#include "TeskButton.h"
#include "ui_remoteservermonitoremptydialog.h"

RemoteServerMonitorEmptyDialog::RemoteServerMonitorEmptyDialog(QWidget* parent)
    : QDialog(parent), ui_(new Ui::RemoteServerMonitorEmptyDialog) {
    ui_->setupUi(this);
    ui_->toolButton->SetButtonStyle(TeskButton::Importance);
    connect(ui_->toolButton, &TeskButton::pressed, this, &RemoteServerMonitorEmptyDialog::onaddBtnPressed);
}

// The form's widgets are the dialog's children; only the struct needs deleting.
RemoteServerMonitorEmptyDialog::~RemoteServerMonitorEmptyDialog() { delete ui_; }

void RemoteServerMonitorEmptyDialog::onaddBtnPressed() { emit notifyAddBtnPressed(); }
