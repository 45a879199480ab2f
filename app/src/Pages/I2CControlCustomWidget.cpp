#include "I2CControlCustomWidget.h"

I2CControlCustomWidget::I2CControlCustomWidget(QWidget* parent) : QWidget(parent) { setObjectName("I2CControlCustomWidget"); }
