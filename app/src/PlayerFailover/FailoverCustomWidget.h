// The "Player Failover" page content: the set-up view, the configuration
// view (this device while the wizard works on it, with cabling messages)
// and the display view (the paired chain with its heartbeat states). It
// follows the service's state notices, port messages and pair tables and
// keeps the page head's Enable switch in step through the page frame.
#pragma once

#include <QColor>
#include <QList>
#include <QPen>
#include <QString>
#include <QWidget>
#include <functional>

#include "FailoverDialogs.h"
#include "FailoverLogic.h"
#include "HeartBeatMonitor.h"
#include "KYBDetail.h"
#include "common/paired_info.h"

class QFrame;
class QGraphicsScene;
class QGraphicsView;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class ClickableLabel;
class DisplayInfoWidget;
class FailoverPariedLine;
class KybInfoWidget;
class PlayerFailOverSetupWidget;
class TeskScrollBar;
class servicemanager;

namespace playerfailover {
class FailoverSettings;
}

class Ui_FailoverCustomWidget {
public:
    QVBoxLayout* verticalLayout;
    QStackedWidget* stackedWidget;
    QWidget* SetupPage;
    QWidget* setupinsideWidget;
    QLabel* networksetupLabel;
    QWidget* networkenviormentWidget;
    PlayerFailOverSetupWidget* leftWidget;
    QWidget* rightWidget;
    QLabel* setupdetailTitleLabel;
    QLabel* setupdetailLabel;
    QWidget* ConfigPage;
    QFrame* fullScreenMessageBox;
    QWidget* FailoverPage;
    QScrollArea* scrollArea;
    QWidget* scrollAreaWidgetContents;
    QWidget* LegendWidget;
    QFrame* playfailoverVLine;
    ClickableLabel* ledInfoLabel;
    void setupUi(QWidget* page);
    // A layout mirrors its items right to left (-reverse), not its margins:
    // the views keep their room from the window's edge on the trailing side.
    void placeSideMargins(bool rightToLeft);

private:
    QVBoxLayout* setupLayout_ = nullptr;
    QVBoxLayout* configLayout_ = nullptr;
    QVBoxLayout* displayLayout_ = nullptr;
    QHBoxLayout* legendRow_ = nullptr;
};

class FailoverCustomWidget : public QWidget {
    Q_OBJECT
public:
    enum View { SetupView = 0, ConfigView = 1, DisplayView = 2 };

    explicit FailoverCustomWidget(QWidget* parent = nullptr);
    // Tests: a settings store, a service link and this device's address of
    // their own.
    FailoverCustomWidget(playerfailover::FailoverSettings* settings, servicemanager* link,
                         std::function<uint32_t()> ownAddress, QWidget* parent = nullptr);
    ~FailoverCustomWidget() override;

    Q_INVOKABLE int getPlayerFailOverValue();
    Q_INVOKABLE int getConfigToolState();
    Q_INVOKABLE int getStackedWidgetIndex() const;
    Q_INVOKABLE void showPFODialog();
    Q_INVOKABLE void showSelfKYB(int up);
    Q_INVOKABLE void onSwitchPage(int view);
    Q_INVOKABLE bool SetToFailOverPageIfNeed();
    // Says on the page that the switch sent is not what the settings file
    // holds once its wait is over (once while the notice shows).
    Q_INVOKABLE void showNotSaved();
    // The switch was not sent: the service is not heard from.
    Q_INVOKABLE void showNotSent();
    void DisplayFullScreenMessage(ConfigDisplayType type, QString text);

    int currentView() const { return getStackedWidgetIndex(); }
    const QList<PairedInfoStruct>& pairedList() const { return paired_; }
    const QString& ownKey() const { return ownKey_; }
    bool configurationRunning() const { return configRunning_; }
    Ui_FailoverCustomWidget* form() const { return ui_; }
    ConfigDisplayDialog* messageOverlay() const { return overlay_; }
    PFODisableDialog* confirmationDialog() const { return confirm_; }
    const QList<KybInfoWidget*>& deviceCards() const { return deviceCards_; }
    const QList<DisplayInfoWidget*>& displayCards() const { return displayCards_; }
    const QList<FailoverPariedLine*>& primaryLinks() const { return primaryLinks_; }
    const QList<FailoverPariedLine*>& failoverLinks() const { return failoverLinks_; }
    KybInfoWidget* configDeviceCard() const { return configDevice_; }
    DisplayInfoWidget* configDisplayCard() const { return configDisplay_; }
    FailoverPariedLine* configLink() const { return configLink_; }
    QPen penFor(playerfailover::LinkPen pen) const;

signals:
    void notifyPFODisableAccepted();
    void notifyPFODisableRejected();
    void notifybtnSwitchDisable(bool disabled);
    void notifyLedToolTip();
    void notifySysTrayHeartBeatMonitorList(QList<HeartBeatMonitor> list);
    void notifyBtnSwitchSetChecked(bool checked);

public slots:
    void onButtonYesOnPFChangeClicked();
    void onButtonNoOnPFChangeClicked();
    void onUpdateKYBState(int state);
    void onUpdateConfigToolState(int state);
    void onShowHDMIPortMessage(int code);
    void onIncorrectConnection();
    void onNetworkStatusChange(bool up);
    void onKYBListAdd(QList<KYBDetail> list);
    void onHeartBeatMonitorListChange(QList<PairedInfoStruct> list);
    void slotSetPairedInfo(QList<PairedInfoStruct> list);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showRefusal(const QString& text);
    void InitSetupPageWidget();
    void InitConfigPage();
    void InitDisplayPage();
    void makePlayerFailoverConnection();
    void rebuildDiagram();
    void clearContent();
    void InitKybsConfiguration();
    void InitPairdLines();
    void updatePlayerFailoverContent();
    void updatePairedKYBInfo(const QList<KYBDetail>& list);
    void reportSwitchFromStore();

    Ui_FailoverCustomWidget* ui_;
    playerfailover::FailoverSettings* settings_;
    servicemanager* link_;
    std::function<uint32_t()> ownAddress_;
    PFODisableDialog* confirm_ = nullptr;
    ConfigDisplayDialog* overlay_ = nullptr;
    QList<PairedInfoStruct> paired_;
    QString ownKey_;
    bool configRunning_ = false;
    bool trayConnected_ = false;

    QList<KybInfoWidget*> deviceCards_;
    QList<DisplayInfoWidget*> displayCards_;
    QList<FailoverPariedLine*> primaryLinks_;
    QList<FailoverPariedLine*> failoverLinks_;
    QGraphicsScene* displayScene_ = nullptr;
    QGraphicsView* displayView_ = nullptr;
    TeskScrollBar* vScroll_ = nullptr;
    TeskScrollBar* hScroll_ = nullptr;
    QGraphicsScene* configScene_ = nullptr;
    QGraphicsView* configView_ = nullptr;
    KybInfoWidget* configDevice_ = nullptr;
    DisplayInfoWidget* configDisplay_ = nullptr;
    FailoverPariedLine* configLink_ = nullptr;

    QColor grey_{102, 102, 102}, red_{231, 91, 75}, yellow_{250, 229, 125}, blue_{97, 173, 255};
    QPen standbyPen_, inactivePen_, failoverPen_, primaryPen_;
};
