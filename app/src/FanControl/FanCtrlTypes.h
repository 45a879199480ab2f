// What the fan page, its curve tables and its task controller share: the
// curve point, the fan control modes with their names and their board fan
// modes, and the fixed-length point list behind each fan's table.
#pragma once

#include <QMetaType>
#include <map>
#include <vector>

// One point of a fan curve: at `temperature` (°C) the fan runs at `duty` (%).
struct TrigerPoint {
    int temperature = 0;
    int duty = 0;
    bool operator==(const TrigerPoint&) const = default;
};

Q_DECLARE_METATYPE(TrigerPoint)
Q_DECLARE_METATYPE(std::vector<TrigerPoint>)
Q_DECLARE_METATYPE(std::vector<std::vector<TrigerPoint>>)
using FanCtrlCurveMap = std::map<int, std::vector<TrigerPoint>>;
Q_DECLARE_METATYPE(FanCtrlCurveMap)

// The board's mode version: two modes (automatic, manual) or five.
enum FanCtrlModeType : int { FAN_CTRL_MODE_TYPE_0 = 0, FAN_CTRL_MODE_TYPE_1 = 1 };
// Points per curve.
enum FanCtrlStepCount : int { FAN_CTRL_STEP_4 = 4, FAN_CTRL_STEP_8 = 8 };

// Fan positions 0..4; curves hold at most this many points.
constexpr int kFanCount = 5;
constexpr int kMaxCurvePoints = 8;

// Names of the fan control modes 0..6 (0 Auto, 1 Manual of the two-mode
// boards; 2 Standard .. 6 Manual of the five-mode boards).
extern const char* const FanCtrlModeStr[7];

// Preset index 0, 1, 2 to board fan mode 1, 3, 4 (normal, silent,
// performance); -1 otherwise.
int getApiFanModeId(int presetIndex);

// Registers the curve types under the names the signals carry
// ("std::vector<TrigerPoint>", ...). Safe to call more than once.
void registerFanCtrlTypes();

class FanCtrlData {
public:
    explicit FanCtrlData(int n);

    // -1 keeps a value; false (nothing changed) for a row outside the list.
    bool setData(int row, int temperature, int duty);
    // false for a row outside the list or a null output.
    bool getData(int row, int* temperature, int* duty) const;
    int size() const { return static_cast<int>(points_.size()); }

    // Fan control mode 0..6 to the board fan mode (-1 outside).
    static int getApiMode(int fanCtrlMode);
    // A board fan mode read under a mode version to the fan control mode.
    static int getFanCtrlMode(int modeType, int boardMode);

private:
    std::vector<TrigerPoint> points_;
};
