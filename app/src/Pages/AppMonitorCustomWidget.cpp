/*
 * Opens a text log that the user picks from the program's logs folder; the widget builds no
 * controls of its own.
 */
#include "AppMonitorCustomWidget.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

#include "common/program_directory.h"

AppMonitorCustomWidget::AppMonitorCustomWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("AppMonitorCustomWidget");
}

void AppMonitorCustomWidget::onViewLogClicked() {
    const QString file = QFileDialog::getOpenFileName(this, "Open Document", common::programDirectory() + "/logs",
                                                      "txt files (*.txt)");
    // A cancelled dialog returns an empty string, which must not go on to openUrl.
    if (file.isEmpty()) return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}
