/*
 * Loads the supported fans' manual curves and the firmware presets into maps at construction and
 * answers later requests from those maps; the board is asked again only to set a curve or to set
 * or read the mode. Board calls exchange curves through two shared member arrays, cleared before
 * each use and turned into percent curves by curveFromBuffers. The capability has to be read
 * before the curves, because it fixes the step count and mode version the loading works with.
 */
#include "FanCtrlTaskController.h"

#include <climits>
#include <cmath>

#include "TeskApiController.h"

namespace {
// Single precision, halves away from zero, as the board's tools round.
int roundToInt(float v) {
    const float r = std::roundf(v);
    // float(INT_MAX) is really 2147483648, one more than an int holds, so the comparison has to
    // include equality to keep the cast in range.
    return r >= float(INT_MAX) ? INT_MAX : static_cast<int>(r);
}
}  // namespace

FanCtrlTaskController::FanCtrlTaskController(QObject* parent)
    : FanCtrlTaskController(teskapi::TeskApiController::getInst(), parent) {}

FanCtrlTaskController::FanCtrlTaskController(teskapi::TeskApiController* facade, QObject* parent)
    : QObject(parent), facade_(facade) {
    registerFanCtrlTypes();
    int modeVersion = FAN_CTRL_MODE_TYPE_0;
    int steps = FAN_CTRL_STEP_4;
    int modeList = 0;
    int manualFans = 0;
    // A failed query leaves two modes with 4-point curves.
    if (facade_->GetFanControlCapability(&modeVersion, &steps, &modeList, &manualFans) == 0) {
        // The answers go through locals and are taken over together, so a failed query cannot
        // leave the members half changed.
        modeVersion_ = modeVersion;
        stepCount_ = steps;
        modeList_ = modeList;
        manualFans_ = manualFans;
    }
    // Two-mode boards use 4 points; so does any count the buffers are not
    // made for.
    if (modeVersion_ == FAN_CTRL_MODE_TYPE_0 || (stepCount_ != FAN_CTRL_STEP_4 && stepCount_ != FAN_CTRL_STEP_8))
        stepCount_ = FAN_CTRL_STEP_4;
    initAndLoadModeNsmfData(modeVersion_, stepCount_);
}

FanCtrlTaskController::~FanCtrlTaskController() {
    manualCurves_.clear();
    presets_.clear();
}

void FanCtrlTaskController::getFanCtrlBasicInfo(FanCtrlStepCount* steps, FanCtrlModeType* modeType,
                                                std::vector<bool>* support) const {
    if (steps) *steps = static_cast<FanCtrlStepCount>(stepCount_);
    if (modeType) *modeType = static_cast<FanCtrlModeType>(modeVersion_);
    if (support) support->insert(support->end(), fanSupport_.begin(), fanSupport_.end());
}

// Percent values survive the trip to the board and back, board values need not: 127 gives 49.8,
// shown as 50, and 50 gives 127.5, sent as 128.
int FanCtrlTaskController::FdrmpToPwm(unsigned int value) { return roundToInt(float(value) * 100.0f / 255.0f); }

int FanCtrlTaskController::PwmToFdrmp(unsigned int percent) { return roundToInt(float(percent) * 255.0f / 100.0f); }

void FanCtrlTaskController::clearBuffers() {
    std::fill(std::begin(temperatures_), std::end(temperatures_), 0u);
    std::fill(std::begin(duties_), std::end(duties_), 0u);
}

std::vector<TrigerPoint> FanCtrlTaskController::curveFromBuffers(int points) const {
    std::vector<TrigerPoint> curve;
    for (int k = 0; k < points && k < kMaxCurvePoints; ++k)
        curve.push_back({static_cast<int>(temperatures_[k]), FdrmpToPwm(duties_[k])});
    return curve;
}

void FanCtrlTaskController::initAndLoadModeNsmfData(int modeVersion, int steps) {
    for (int fan = 0; fan < kFanCount; ++fan) {
        bool supported = false;
        facade_->GetFanControlFanSupport(fan, &supported);
        // Stored before unsupported fans are skipped, so that fanSupport_ stays indexed by fan
        // number. manualCurves_ gets entries for supported fans only, which is how later requests
        // tell them apart.
        fanSupport_.push_back(supported);
        if (!supported) continue;
        // Without this, a read that fills nothing would hand on the previous fan's points; now it
        // gives zeros.
        clearBuffers();
        facade_->GetFanControlFanDataByFanStep(fan, steps, temperatures_, duties_);
        manualCurves_.emplace(fan, curveFromBuffers(steps));
        ++supportedFanCount_;
    }

    if (modeVersion == FAN_CTRL_MODE_TYPE_0) {
        std::vector<std::vector<TrigerPoint>> curves;
        for (int fan = 0; fan < kFanCount; ++fan) {
            clearBuffers();
            if (fanSupport_[fan]) {
                unsigned int* t = temperatures_;
                unsigned int* d = duties_;
                // This call fills four points. The constructor has already forced steps to 4 for
                // this mode version, so the curve built below takes exactly these slots.
                facade_->GetFanControlNsmfDataByFan(fan, &t[0], &t[1], &t[2], &t[3], &d[0], &d[1], &d[2], &d[3]);
            }
            // An unsupported fan adds a curve of zeros, which keeps the position in the list equal
            // to the fan number.
            curves.push_back(curveFromBuffers(steps));
        }
        presets_[0] = std::move(curves);
    } else if (modeVersion == FAN_CTRL_MODE_TYPE_1) {
        for (int preset = 0; preset < 3; ++preset) {
            const int boardMode = getApiFanModeId(preset);
            std::vector<std::vector<TrigerPoint>> curves;
            for (int fan = 0; fan < kFanCount; ++fan) {
                clearBuffers();
                if (fanSupport_[fan]) facade_->GetFanControlNsmfDataByFanStep(fan, boardMode, steps, temperatures_, duties_);
                curves.push_back(curveFromBuffers(steps));
            }
            // The key is the fan control mode, not the board mode: presets 0, 1 and 2 read board
            // modes 1, 3 and 4 and land under 2, 3 and 4. Full Speed and Manual therefore have no
            // entry.
            presets_[FanCtrlData::getFanCtrlMode(FAN_CTRL_MODE_TYPE_1, boardMode)] = std::move(curves);
        }
    }
    // Called for currentMode_ alone: the constructor is still running, so nothing can be connected
    // to the signal yet.
    getCurrentFanMode();
}

void FanCtrlTaskController::setCurrentSingleFanSetting(int fanNo, std::vector<TrigerPoint> commitSetting) {
    clearBuffers();
    auto it = manualCurves_.find(fanNo);
    // A short list would leave points of the stored curve unset.
    if (it == manualCurves_.end() || static_cast<int>(commitSetting.size()) < stepCount_) {
        emit returnCommitSingleFanResult(false, fanNo);
        return;
    }
    std::vector<TrigerPoint>& curve = it->second;
    curve.resize(stepCount_);
    for (int i = 0; i < stepCount_; ++i) {
        curve[i] = commitSetting[i];
        temperatures_[i] = static_cast<unsigned int>(commitSetting[i].temperature);
        // The page's percent becomes the board's scale here, 60 turning into 153. Points beyond
        // stepCount_ are ignored.
        duties_[i] = static_cast<unsigned int>(PwmToFdrmp(static_cast<unsigned int>(commitSetting[i].duty)));
    }
    const uint32_t status = facade_->SetFanControlManualByFanStep(fanNo, stepCount_, temperatures_, duties_);
    emit returnCommitSingleFanResult(status == 0, fanNo);
}

void FanCtrlTaskController::setCurrentFanMode(int fanCtrlMode) {
    const uint32_t status = facade_->SetFanControlFanMode(FanCtrlData::getApiMode(fanCtrlMode));
    // A refused mode leaves the last known one in place, which getCurrentFanMode goes on
    // reporting.
    if (status == 0) currentMode_ = fanCtrlMode;
    emit returnCommitCurrentFanModeResult(status == 0);
}

void FanCtrlTaskController::getFullFanSettings() { emit returnCurrentFullFanSettings(manualCurves_); }

void FanCtrlTaskController::getSingleFanSetting(int fanNo) {
    std::vector<TrigerPoint> curve;
    auto it = manualCurves_.find(fanNo);
    if (it != manualCurves_.end())
        curve.assign(it->second.begin(), it->second.begin() + std::min<size_t>(it->second.size(), stepCount_));
    // The flag is true for an unknown fan too; its curve is then empty.
    emit returnRetrievedSingleFanSetting(true, fanNo, curve);
}

void FanCtrlTaskController::getFullFanNsmf(int fanMode) {
    auto it = presets_.find(fanMode);
    if (it == presets_.end()) {
        emit returnFullFanNsmf(false, fanMode, {});
        return;
    }
    emit returnFullFanNsmf(true, fanMode, it->second);
}

void FanCtrlTaskController::getSingleFanNsmf(int fanMode, int fanNo) {
    auto it = presets_.find(fanMode);
    if (it == presets_.end() || fanNo < 0 || fanNo >= static_cast<int>(it->second.size())) {
        emit returnSingleFanNsmf(false, fanNo, {});
        return;
    }
    emit returnSingleFanNsmf(true, fanNo, it->second[fanNo]);
}

void FanCtrlTaskController::getCurrentFanMode() {
    int boardMode = 0;
    const uint32_t status = facade_->GetFanControlFanMode(&boardMode);
    if (status == 0) currentMode_ = FanCtrlData::getFanCtrlMode(modeVersion_, boardMode);
    // After a failed read the signal still goes out, with false and the last known mode.
    emit returnCurrentFanMode(status == 0, currentMode_);
}
