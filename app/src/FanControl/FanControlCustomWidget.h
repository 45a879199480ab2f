// The fan control page: the board's fan mode and, in manual mode, each
// fan's curve; Apply writes both to the board, Reset goes back to the
// board's state. Every board call goes through its task controller, which
// answers each request before the request's emit returns.
#pragma once

#include <QString>
#include <QWidget>
#include <map>
#include <vector>

#include "FanCtrlTypes.h"

namespace teskapi {
class TeskApiController;
}
class FanCtrlTabTableWidget;
class FanCtrlTaskController;
class Ui_FanControlCustomWidget;

class FanControlCustomWidget : public QWidget {
    Q_OBJECT
public:
    explicit FanControlCustomWidget(QWidget* parent = nullptr);
    // On `facade` instead of the process's (kept, not owned).
    FanControlCustomWidget(QWidget* parent, teskapi::TeskApiController* facade);
    ~FanControlCustomWidget() override;

    // Box index to fan control mode under the page's mode version, and back.
    int getFanCtrlMode(int comboIndex) const;
    static int getComboboxFanModeIdx(int fanCtrlMode);

    Ui_FanControlCustomWidget* form() const { return ui_; }
    FanCtrlTabTableWidget* table(int fanNo) const { return tables_.at(fanNo); }
    FanCtrlTaskController* controller() const { return controller_; }

signals:
    void commitSingleFanSetting(int fanNo, std::vector<TrigerPoint> fanSetting);
    void commitCurrentFanMode(int fanCtrlMode);
    void reqFullFanSettings();
    void reqSingleFanSetting(int fanNo);
    void reqFullFanNsmf(int fanCtrlMode);
    void reqSingleFanNsmf(int fanCtrlMode, int fanNo);
    void reqCurrentFanMode();

public slots:
    void gotCommitSingleFanResult(bool result, int fanNo);
    void gotCommitCurrentFanModeResult(bool result);
    void gotCurrentFullFanSettings(std::map<int, std::vector<TrigerPoint>> fanSetting);
    void gotRetrievedSingleFanSetting(bool result, int fanNo, std::vector<TrigerPoint> fanSetting);
    void gotRetrievedFullFanNsmf(bool result, int fanCtrlMode, std::vector<std::vector<TrigerPoint>> fanSettingVec);
    void gotRetrievedSingleFanNsmf(bool result, int fanNo, std::vector<TrigerPoint> fanSetting);
    void gotRetrievedCurrentFanMode(bool result, int fanCtrlMode);
    void gotNotifyReqSingleFanNsmf(int fanCtrlMode, int fanNo);
    void receivedSettingChanged();
    void on_ApplyBtn_clicked();
    void on_ResetBtn_clicked();
    void onEventNotified(QEvent* event);

private:
    void build(teskapi::TeskApiController* facade);
    void onModeBoxChanged(int index);
    void applyModeByComboboxIdx(int index);
    void enableBtns(bool enable);
    void showToast(bool success);
    void continuteProcessing(int fanNo, bool commit);
    void initTableWidgets(FanCtrlModeType modeVersion, FanCtrlStepCount steps);
    std::vector<TrigerPoint> tablePoints(int fanNo) const;
    void setRows(int fanNo, const std::vector<TrigerPoint>& curve);
    void clearRows(int fanNo);
    int lastSupportedFan() const;
    void finishApply(bool curvesCommitted);

    Ui_FanControlCustomWidget* ui_ = nullptr;
    int supportedFanCount_ = 0;
    std::vector<FanCtrlTabTableWidget*> tables_;
    std::vector<bool> fanSupport_;
    FanCtrlTaskController* controller_ = nullptr;
    FanCtrlModeType modeVersion_ = FAN_CTRL_MODE_TYPE_0;
    FanCtrlStepCount stepCount_ = FAN_CTRL_STEP_4;
    int currentComboIndex_ = -1;
    QWidget* tabPages_[kFanCount] = {};
    QString fanNames_[kFanCount] = {"System Fan", "CPU Fan", "System 01 Fan", "System 02 Fan", "System 03 Fan"};
    // The fan control mode Apply writes after the curves.
    int applyingMode_ = -1;
    // The board's answer to the last mode written.
    bool modeCommitted_ = false;
};
