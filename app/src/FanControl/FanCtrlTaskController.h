// The fan page's one link to the board: reads the fan capability, each
// fan's support flag, manual curve and the firmware's preset curves once, at
// construction, keeps them, and answers the page's requests. Lives in the
// GUI thread, so every slot has emitted its one answer before it returns.
// Duties are percent towards the page and 0..255 towards the board.
#pragma once

#include <QObject>
#include <map>
#include <vector>

#include "FanCtrlTypes.h"

namespace teskapi {
class TeskApiController;
}

class FanCtrlTaskController : public QObject {
    Q_OBJECT
public:
    // On the process's board API facade.
    explicit FanCtrlTaskController(QObject* parent);
    // On `facade` (kept, not owned).
    FanCtrlTaskController(teskapi::TeskApiController* facade, QObject* parent);
    ~FanCtrlTaskController() override;

    // Step count and mode version; the five support flags appended to
    // *support when it is not null.
    void getFanCtrlBasicInfo(FanCtrlStepCount* steps, FanCtrlModeType* modeType, std::vector<bool>* support) const;

    // Board duty 0..255 to percent, and back.
    static int FdrmpToPwm(unsigned int value);
    static int PwmToFdrmp(unsigned int percent);

signals:
    void returnCommitSingleFanResult(bool result, int fanNo);
    void returnCommitCurrentFanModeResult(bool result);
    void returnRetrievedSingleFanSetting(bool result, int fanNo, std::vector<TrigerPoint> fanSetting);
    void returnCurrentFullFanSettings(std::map<int, std::vector<TrigerPoint>> fanSetting);
    void returnSingleFanNsmf(bool result, int fanNo, std::vector<TrigerPoint> fanSetting);
    void returnFullFanNsmf(bool result, int fanCtrlMode, std::vector<std::vector<TrigerPoint>> fanSettingVec);
    void returnCurrentFanMode(bool result, int fanCtrlMode);

public slots:
    void setCurrentSingleFanSetting(int fanNo, std::vector<TrigerPoint> commitSetting);
    void setCurrentFanMode(int fanCtrlMode);
    void getFullFanSettings();
    void getSingleFanSetting(int fanNo);
    void getFullFanNsmf(int fanMode);
    void getSingleFanNsmf(int fanMode, int fanNo);
    void getCurrentFanMode();

private:
    void initAndLoadModeNsmfData(int modeVersion, int steps);
    void clearBuffers();
    std::vector<TrigerPoint> curveFromBuffers(int points) const;

    int supportedFanCount_ = 0;
    int stepCount_ = FAN_CTRL_STEP_4;
    int modeVersion_ = FAN_CTRL_MODE_TYPE_0;
    int currentMode_ = 0;
    int modeList_ = 0;
    int manualFans_ = 0;
    std::map<int, std::vector<TrigerPoint>> manualCurves_;
    std::map<int, std::vector<std::vector<TrigerPoint>>> presets_;
    std::vector<bool> fanSupport_;
    teskapi::TeskApiController* facade_ = nullptr;
    unsigned int temperatures_[kMaxCurvePoints] = {};
    unsigned int duties_[kMaxCurvePoints] = {};
};
