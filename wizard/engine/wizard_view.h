// What the wizard engine asks of its window. The window implements it with
// its widgets; the engine's tests with a recorder. Nothing here blocks
// except showMessageBox, which is modal in the window.
#pragma once

#include <QList>
#include <QString>

#include "KYBData.h"

namespace wizardengine {

enum class Page { Discover, PrimaryConfigure, FailOverConfigure, Summary };

// Where the step indicator stands.
enum class Stepper {
    Start,             // discovery in progress, the rest not begun
    PrimaryReached,    // the connector to the primary step lit
    FailoverReached,   // primary done, failover in progress
    Completed,         // failover done, summary reached
};

// Which drawing animation the window keeps on the wizard timer.
enum class Animation { None, Primary, Secondary };

class WizardView {
public:
    virtual ~WizardView() = default;

    virtual void showPage(Page page) = 0;
    virtual void setStepper(Stepper step) = 0;
    // The one non-modal notice, reused for every reboot and cabling prompt.
    virtual void showNotice(const QString& text) = 0;
    virtual void hideNotice() = 0;
    // What a step has waited for without progress for a minute, apart from
    // the notice above; an empty text takes it away.
    virtual void setWaitNotice(const QString& text) = 0;
    // The confirmation check box and its caption, shown and hidden together.
    virtual void setConfirmRowVisible(bool visible) = 0;
    virtual void setConfirmChecked(bool checked) = 0;
    virtual void setDiscoveryNextEnabled(bool enabled) = 0;
    virtual void setPrimaryNextEnabled(bool enabled) = 0;
    virtual void setResetEnabled(bool enabled) = 0;
    virtual void setNoKybLabelVisible(bool visible) = 0;
    virtual void setVersionText(const QString& text) = 0;
    // The discovery table set-up on every entry into Discovery.
    virtual void initDiscoveryPage() = 0;
    // Drawing: the animation the timer drives, one step of the failover
    // animation, and the summary with its data and saved picture.
    virtual void setAnimation(Animation animation) = 0;
    virtual void animateSec() = 0;
    virtual void clearAnimatedDevices() = 0;
    virtual void drawSummary(const QList<KYBData>& devices) = 0;
    virtual void showTopologyData() = 0;
    virtual void saveTopologyImage() = 0;
    // A modal warning box; returns when the operator closed it.
    virtual void showMessageBox(const QString& title, const QString& text) = 0;
    // While Close waits for the devices: the controls that start or change
    // a run are not usable (Start Over and Close stay).
    virtual void setClosing(bool) {}
};

}  // namespace wizardengine
