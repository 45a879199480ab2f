/*
 * Translates between preset indexes, fan control modes and board fan modes, registers the curve
 * types and keeps a bounds-checked point list. getApiMode leads from the page to the board and
 * getFanCtrlMode back, so their tables have to change together.
 */
#include "FanCtrlTypes.h"

const char* const FanCtrlModeStr[7] = {"Auto", "Manual", "Standard", "Silent", "Performance", "Full Speed", "Manual"};

int getApiFanModeId(int presetIndex) {
    switch (presetIndex) {
    case 0: return 1;
    case 1: return 3;
    case 2: return 4;
    default: return -1;
    }
}

void registerFanCtrlTypes() {
    qRegisterMetaType<TrigerPoint>("TrigerPoint");
    qRegisterMetaType<std::vector<TrigerPoint>>("std::vector<TrigerPoint>");
    qRegisterMetaType<std::vector<std::vector<TrigerPoint>>>("std::vector<std::vector<TrigerPoint>>");
    qRegisterMetaType<FanCtrlCurveMap>("std::map<int,std::vector<TrigerPoint>>");
}

FanCtrlData::FanCtrlData(int n) : points_(n > 0 ? static_cast<size_t>(n) : 0) {}

bool FanCtrlData::setData(int row, int temperature, int duty) {
    if (row < 0 || row >= size()) return false;
    if (temperature != -1) points_[row].temperature = temperature;
    if (duty != -1) points_[row].duty = duty;
    return true;
}

bool FanCtrlData::getData(int row, int* temperature, int* duty) const {
    if (row < 0 || row >= size() || !temperature || !duty) return false;
    *temperature = points_[row].temperature;
    *duty = points_[row].duty;
    return true;
}

int FanCtrlData::getApiMode(int fanCtrlMode) {
    // Modes 0 and 2 share board mode 1, and modes 1 and 6 share 2, so the way back needs the mode
    // type as well.
    static constexpr int kBoardMode[7] = {1, 2, 1, 3, 4, 0, 2};
    return fanCtrlMode >= 0 && fanCtrlMode <= 6 ? kBoardMode[fanCtrlMode] : -1;
}

int FanCtrlData::getFanCtrlMode(int modeType, int boardMode) {
    if (modeType == 0) return boardMode == 2 ? 1 : 0;
    if (modeType == 1) {
        // Indexed by board mode: 0 gives 5 (Full Speed), 2 gives 6 (Manual). A board mode outside
        // 0..4 falls back to 0.
        static constexpr int kFanCtrlMode[5] = {5, 2, 6, 3, 4};
        return boardMode >= 0 && boardMode <= 4 ? kFanCtrlMode[boardMode] : 0;
    }
    return 0;
}
