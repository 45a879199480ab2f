/*
 * Creates a page widget that carries only its object name.
 */
#include "FanControlCustomWidget.h"

FanControlCustomWidget::FanControlCustomWidget(QWidget* parent) : QWidget(parent) { setObjectName("FanControlCustomWidget"); }
