/*
 * Creates a page widget that carries only its object name.
 */
#include "HwInfoCustomWidget.h"

HwInfoCustomWidget::HwInfoCustomWidget(QWidget* parent) : QWidget(parent) { setObjectName("HwInfoCustomWidget"); }
