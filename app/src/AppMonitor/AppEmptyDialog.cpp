/*
 * Builds the form on the dialog and deletes the form object.
 */
#include "AppEmptyDialog.h"

#include "ui_AppEmptyDialog.h"

AppEmptyDialog::AppEmptyDialog(QWidget* parent) : QDialog(parent), ui_(new Ui::AppEmptyDialog) { ui_->setupUi(this); }

AppEmptyDialog::~AppEmptyDialog() { delete ui_; }
