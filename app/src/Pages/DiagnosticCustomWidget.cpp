/*
 * Turns a page refresh into a signal that asks for the HDMI display properties.
 */
#include "DiagnosticCustomWidget.h"

DiagnosticCustomWidget::DiagnosticCustomWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("DiagnosticCustomWidget");
}

void DiagnosticCustomWidget::onPageRefresh() { emit notifyGetDisplayHDMIProperties(); }
