/*
 * Maps class names to functions that make a widget, so a caller can ask for a page's content by
 * name without including its header. The constructor fills the table and create() looks a name up
 * and runs its maker. Most makers are a plain `new` with the parent passed on; the failover pair
 * also needs a service link, and the watchdog entry ignores the parent.
 */
#include "PageFactory.h"

#include <QWidget>

#include "AppMonitorCustomWidget.h"
#include "BuzzerCustomWidget.h"
#include "DiagnosticCustomWidget.h"
#include "FailoverCustomWidget.h"
#include "FailoverSettingsOnShell.h"
#include "FailoverTopRightWidget.h"
#include "FanControlCustomWidget.h"
#include "GpioControlCustomWidget.h"
#include "GpioTopRightWidget.h"
#include "HwInfoCustomWidget.h"
#include "I2CControlCustomWidget.h"
#include "PwrSchCustomWidget.h"
#include "UsbSwitchCustomWidget.h"
#include "WatchdogCustomWidget.h"
#include "common/kyb_ip_address.h"
#include "servicemanager.h"

namespace {
// W needs a constructor that takes a QWidget* parent; the caller gets the new widget as a plain
// pointer.
template <typename W>
PageFactory::Maker maker() {
    return [](QWidget* parent) -> QWidget* { return new W(parent); };
}
}  // namespace

// One line per class; a page of its own adds its widget here.
PageFactory::PageFactory(servicemanager* link) {
    makers_.insert("HwInfoCustomWidget", maker<HwInfoCustomWidget>());
    makers_.insert("DiagnosticCustomWidget", maker<DiagnosticCustomWidget>());
    makers_.insert("FanControlCustomWidget", maker<FanControlCustomWidget>());
    makers_.insert("GpioControlCustomWidget", maker<GpioControlCustomWidget>());
    makers_.insert("GpioTopRightWidget", maker<GpioTopRightWidget>());
    makers_.insert("UsbSwitchCustomWidget", maker<UsbSwitchCustomWidget>());
    makers_.insert("I2CControlCustomWidget", maker<I2CControlCustomWidget>());
    makers_.insert("BuzzerCustomWidget", maker<BuzzerCustomWidget>());
    makers_.insert("AppMonitorCustomWidget", maker<AppMonitorCustomWidget>());
    // The watchdog page is the process-wide one the service link also uses.
    makers_.insert("WatchdogCustomWidget", [](QWidget*) -> QWidget* { return WatchdogCustomWidget::getInst(); });
    // A null link is resolved when the widget is made, not here, so building the factory does not
    // touch servicemanager::getInst().
    makers_.insert("FailoverCustomWidget", [link](QWidget* parent) -> QWidget* {
        return new FailoverCustomWidget(&shell::failoverSettings(), link ? link : servicemanager::getInst(),
                                        [] { return playerfailover::KYBIPAddress().getIP(); }, parent);
    });
    makers_.insert("FailoverTopRightWidget", [link](QWidget* parent) -> QWidget* {
        return new FailoverTopRightWidget(parent, link ? link : servicemanager::getInst());
    });
    makers_.insert("PwrSchCustomWidget", maker<PwrSchCustomWidget>());
}

// A miss gives null instead of an error, so callers have to test the result before using it.
QWidget* PageFactory::create(const QString& className, QWidget* parent) const {
    auto it = makers_.find(className);
    return it == makers_.end() ? nullptr : (*it)(parent);
}

void PageFactory::setMaker(const QString& className, Maker maker) { makers_.insert(className, std::move(maker)); }
