#include "BuzzerCustomWidget.h"

BuzzerCustomWidget::BuzzerCustomWidget(QWidget* parent) : QWidget(parent) { setObjectName("BuzzerCustomWidget"); }
