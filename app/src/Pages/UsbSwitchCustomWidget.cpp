#include "UsbSwitchCustomWidget.h"

UsbSwitchCustomWidget::UsbSwitchCustomWidget(QWidget* parent) : QWidget(parent) { setObjectName("UsbSwitchCustomWidget"); }
