// The shell's tests: a settings store and a board API of the test's own,
// recorders for the page widgets, and a service link on free ports.
#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QUrl>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "MainWindow.h"
#include "PageFactory.h"
#include "ShellSettings.h"
#include "TeskApiController.h"
#include "UnsupportedTeskApiMgr.h"
#include "NetworkMonitor.h"
#include "ipc_test_support.h"
#include "servicemanager.h"

namespace shelltest {

// Settings as a test sets them; writes are counted.
class FakeSettings : public shell::ShellSettings {
public:
    int platformCapable = 1, led = 0, serverMonitor = 0, failoverCapable = 1, advancedCapable = 1, alwaysWdt = 0;
    int advanced[3] = {1, 0, 0};
    int configStatus = 0, currentState = 0, pairCount = 0;
    int failoverValue = 0;
    std::vector<int> writes;       // file types written
    std::vector<int> failoverSet;  // values given to setPlayerFailOverValue
    bool writeResult = true;

    int getPltDependencySetting() override { return platformCapable; }
    int getIsHardwareLEDSupport() override { return led; }
    int getIsServerMonitorSupport() override { return serverMonitor; }
    int getPlayerFailoverSettings() override { return failoverCapable; }
    int getAdvanceSettingSupport() override { return advancedCapable; }
    int getAlwaysWDTEnable() override { return alwaysWdt; }
    int* getAdvanceSetting() override { return advanced; }
    void setShowStartup(int value) override { advanced[0] = value; }
    int getConfigToolState() override { return configStatus; }
    int getCurrentState() override { return currentState; }
    int getConfiguredPairCount() override { return pairCount; }
    int getPlayerFailOverValue() override { return failoverValue; }
    // What the settings file holds (the service's writes); unset: the value held.
    std::optional<int> fileValue;
    int readPlayerFailOverValue() override { return fileValue.value_or(failoverValue); }
    void setPlayerFailOverValue(int value) override {
        failoverValue = value;
        failoverSet.push_back(value);
    }
    bool writeXML(int type) override {
        writes.push_back(type);
        return writeResult;
    }
};

// Installs `s` for the scope.
class SettingsScope {
public:
    explicit SettingsScope(shell::ShellSettings* s) { shell::installSettings(s); }
    ~SettingsScope() { shell::installSettings(nullptr); }
};

// A board API that answers as scripted: product kind and feature support
// (every other call is unsupported).
class ScriptedApi : public teskapi::testing::UnsupportedTeskApiMgr {
public:
    uint32_t initStatus = 0;
    uint32_t kindStatus = 0;
    int kind = 2;
    std::map<int, bool> features;  // missing: the query fails
    std::vector<int> asked;

    uint32_t Initialize() override { return initStatus; }
    uint32_t UnInitialize() override { return 0; }
    uint32_t ApiGetDeviceProductInfo(int* k) override {
        if (kindStatus == 0) *k = kind;
        return kindStatus;
    }
    uint32_t ApiGetFunctionSupport(bool* supported, int function) override {
        asked.push_back(function);
        auto it = features.find(function);
        if (it == features.end()) return 0xFFFFFCFFu;
        *supported = it->second;
        return 0;
    }
};

// A facade on a ScriptedApi the test keeps a pointer to.
struct Api {
    ScriptedApi* script;
    std::unique_ptr<teskapi::TeskApiController> facade;
    explicit Api(std::unique_ptr<ScriptedApi> s = std::make_unique<ScriptedApi>());
};

// A service link on free loopback ports; `service` is its peer.
struct Link {
    qint64 now = 1000;
    ipctest::ServiceEnd service;
    networkmonitor::NetworkMonitor monitor;
    servicemanager manager{0, service.port(), [this] { return now; }, &monitor};
    Link();
    // Commands waiting at the peer, as (code, first int32 of the payload or -1).
    QList<QPair<int, int>> commands();
    // A datagram of the service as the link's socket hands it on: its alive
    // notice (made at construction: the service runs), its answer to the
    // failover switch.
    void fromService(int32_t code, int32_t value, int32_t status = 1);
};

// Desktop opens are captured, never run:
// QDesktopServices::setUrlHandler("file", &opened, "open").
class Opened : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// Records what the page stack does to the page widgets.
class Recorder : public QWidget {
    Q_OBJECT
public:
    explicit Recorder(QWidget* parent = nullptr) : QWidget(parent) {}
    QStringList calls;
    int failoverValue = 0;
    int configState = 0;
    bool failoverView = false;
    // What showPFODialog answers: 1 accept, 0 refuse, -1 nothing.
    int dialogAnswer = -1;

    Q_INVOKABLE void SetGpioReaderEnable(bool on) { calls << QString("reader %1").arg(on ? "on" : "off"); }
    Q_INVOKABLE void UpdateTopTightInOutState() {
        calls << "count";
        emit notifyUpdateTopRightLabel(12, 5);
    }
    Q_INVOKABLE int getPlayerFailOverValue() { return failoverValue; }
    Q_INVOKABLE int getConfigToolState() { return configState; }
    Q_INVOKABLE void showPFODialog();
    Q_INVOKABLE void showSelfKYB(int s) { calls << QString("self %1").arg(s); }
    Q_INVOKABLE void onSwitchPage(int v) { calls << QString("view %1").arg(v); }
    Q_INVOKABLE void showNotSaved() { calls << "not saved"; }
    Q_INVOKABLE void showNotSent() { calls << "not sent"; }
    Q_INVOKABLE bool SetToFailOverPageIfNeed() {
        calls << "failover view";
        return failoverView;
    }

signals:
    void notifyUpdateTopRightLabel(int pins, int inputs);
    void notifyGetDisplayHDMIProperties();
    void notifyBtnSwitchSetChecked(bool on);
    void notifyPFODisableRejected();
    void notifyPFODisableAccepted();
    void notifybtnSwitchDisable(bool off);
    void notifyLedToolTip();

public slots:
    void onPageRefresh() { calls << "refresh"; }
    void onViewLogClicked() { calls << "view log"; }
    void wdtSettingRsponsed(int enabled, int timeout) { calls << QString("wdt %1 %2").arg(enabled).arg(timeout); }
};

// A factory whose content widgets are recorders, kept by class name.
struct RecordingFactory {
    PageFactory factory;
    std::map<QString, Recorder*> made;
    RecordingFactory();
    Recorder* operator[](const QString& className) const { return made.at(className); }
};

}  // namespace shelltest
