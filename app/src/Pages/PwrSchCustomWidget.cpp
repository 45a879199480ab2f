/*
 * Creates a page widget that carries only its object name.
 */
#include "PwrSchCustomWidget.h"

PwrSchCustomWidget::PwrSchCustomWidget(QWidget* parent) : QWidget(parent) { setObjectName("PwrSchCustomWidget"); }
