#include "models/model_table.h"

namespace models {
namespace {

constexpr int D = kFromDmi;

// Most boards are Super I/O boards: Super I/O watchdog and sensors, no USB
// power switches, everything else by default.
ModelRow sio(int model, std::vector<std::string> keys, int gpioType, int gpioPinType, int buzzer = 0,
             unsigned missing = 0) {
    return {model, std::move(keys), gpioType, gpioPinType, 1, 1, 3, buzzer, 0, 0, 0, 0, 0, false, missing};
}

// Key scheme: family, "-", the model number, a variant letter. All keys of
// the scheme have the same length, so none is a substring of another by
// accident; the few deliberate overlaps below carry a longer suffix.
//   KBS Super I/O boards, KBE embedded-controller boards,
//   KBX boards of the mixed back-end, KYB the Kyb mini PC.
// Overlaps, settled by the test order:
//   "KBS-09A" is listed by models 9 and 11 (model 9 wins);
//   "KBS-12A-T" (model 15) contains model 12's "KBS-12A";
//   "KBS-17A-EC" (model 32) contains model 17's "KBS-17A";
//   "KBS-24A-R" (model 31) contains model 24's "KBS-24A".
std::vector<ModelRow> buildTable() {
    std::vector<ModelRow> t;
    t.push_back(sio(1, {"KBS-01A", "KBS-01B", "KBS-01C", "KBS-01D", "KBS-01E"}, 2, D, 0, kNoFanControl | kNoBuzzer));
    t.push_back(sio(2, {"KBS-02A", "KBS-02B", "KBS-02C", "KBS-02D", "KBS-02E", "KBS-02F", "KBS-02G", "KBS-02H"}, 2, D,
                    0, kNoFanControl));
    t.push_back(sio(3, {"KBS-03A"}, 2, D));
    t.push_back(sio(4, {"KBS-04A"}, 2, D));
    t.push_back(sio(5, {"KBS-05A", "KBS-05B", "KBS-05C", "KBS-05D"}, 2, D));
    t.push_back(sio(6, {"KBS-06A", "KBS-06B", "KBS-06C", "KBS-06D"}, 2, D));
    t.push_back(sio(7, {"KBS-07A", "KBS-07B", "KBS-07C", "KBS-07D"}, D, D));
    t.push_back(sio(9, {"KBS-09A"}, D, D));
    t.push_back(sio(10, {"KBS-10A", "KBS-10B", "KBS-10C"}, 2, D));
    t.push_back(
        sio(11, {"KBS-11A", "KBS-11B", "KBS-11C", "KBS-11D", "KBS-11E", "KBS-11F", "KBS-11G", "KBS-09A"}, D, D));
    t.push_back(sio(15, {"KBS-15A", "KBS-15B", "KBS-12A-T"}, D, D));
    t.push_back(sio(12, {"KBS-12A", "KBS-12B"}, 2, D));
    t.push_back(sio(
        13,
        {"KBS-13A", "KBS-13B", "KBS-13C", "KBS-13D", "KBS-13E", "KBS-13F", "KBS-13G", "KBS-13H", "KBS-13I", "KBS-13J"},
        2, D));
    t.push_back(sio(14, {"KBS-14A"}, 2, 1));
    t.push_back({16,
                 {"KBE-16A", "KBE-16B", "KBE-16C", "KBE-16D", "KBE-16E", "KBE-16F", "KBE-16G"},
                 3,
                 1,
                 2,
                 2,
                 1,
                 0,
                 1,
                 1,
                 1,
                 1,
                 0,
                 true,
                 0});
    t.push_back({32, {"KBS-17A-EC"}, 3, 1, 2, 2, 1, 3, 1, 1, 1, 5, 0, true, 0});
    t.push_back(sio(17, {"KBS-17A", "KBS-17B", "KBS-17C", "KBS-17D"}, 2, D));
    t.push_back(sio(18, {"KBS-18A"}, D, D, 1));
    t.push_back(sio(19, {"KBS-19A", "KBS-19B", "KBS-19C", "KBS-19D", "KBS-19E", "KBS-19F"}, D, D));
    t.push_back(sio(20, {"KBS-20A", "KBS-20B", "KBS-20C", "KBS-20D"}, 2, D));
    t.push_back(sio(21, {"KBS-21A"}, 2, D));
    t.push_back(sio(22, {"KBS-22A"}, D, D));
    t.push_back(sio(23, {"KBS-23A", "KBS-23B", "KBS-23C", "KBS-23D"}, 2, D));
    t.push_back(sio(31, {"KBS-31A", "KBS-31B", "KBS-31C", "KBS-24A-R"}, 2, D));
    t.push_back(sio(24,
                    {"KBS-24A", "KBS-24B", "KBS-24C", "KBS-24D", "KBS-24E", "KBS-24F", "KBS-24G", "KBS-24H", "KBS-24I",
                     "KBS-24J", "KBS-24K", "KBS-24L"},
                    2, D));
    t.push_back(sio(25, {"KBS-25A", "KBS-25B", "KBS-25C", "KBS-25D"}, D, D, 2));
    t.push_back({26, {"KBX-26A"}, 2, D, 2, 1, 1, 0, 1, 0, 1, 2, 1, true, 0});
    t.push_back(sio(27, {"KBS-27A", "KBS-27B", "KBS-27C", "KBS-27D"}, 2, D, 0, kNoBuzzer));
    t.push_back({28, {"KBX-28A", "KBX-28B", "KBX-28C"}, 4, D, 2, 3, 1, 3, 1, 0, 1, 3, 2, true, 0});
    t.push_back(sio(29, {"KBS-29A", "KBS-29B", "KBS-29C"}, 4, D, 3));
    t.push_back({30, {"KBX-30A", "KBX-30B"}, D, D, 2, 3, 1, 3, 1, 0, 1, 4, 3, true, 0});
    t.push_back(sio(33, {"KBS-33A", "KBS-33B", "KBS-33C", "KBS-33D"}, 2, D, 0, kNoBuzzer));
    t.push_back({34, {"KYB-34A", "KYB-34B"}, 5, D, 3, 4, 3, 0, 0, 0, 0, 0, 0, false, 0});
    t.push_back({35, {"KBE-35A"}, 3, 1, 2, 2, 1, 0, 0, 1, 1, 6, 0, true, kNoFanControl | kNoBuzzer | kNoI2c});
    t.push_back({36,
                 {"KBS-36A"},
                 1,
                 D,
                 1,
                 1,
                 2,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 true,
                 kNoHwMonitor | kNoWatchdog | kNoPowerSchedule | kNoFanControl | kNoBuzzer | kNoI2c});
    t.push_back(sio(37, {"KBS-37A"}, D, 2, 0, kNoBuzzer));
    return t;
}

}  // namespace

const std::vector<ModelRow>& modelTable() {
    static const std::vector<ModelRow> table = buildTable();
    return table;
}

const ModelRow& unidentifiedRow() {
    static const ModelRow row = sio(0, {}, D, D);
    return row;
}

const ModelRow& rowOf(int model) {
    if (model != 0)
        for (const auto& r : modelTable())
            if (r.model == model) return r;
    return unidentifiedRow();
}

const std::vector<std::string>& gpioOffKeys() {
    static const std::vector<std::string> keys = {"KBS-10A-NG", "KBS-11A-NG"};
    return keys;
}

const std::vector<std::string>& cpuTempFromChipsetKeys() {
    static const std::vector<std::string> keys = {"KBS-11B", "KBS-11C"};
    return keys;
}

const std::vector<std::string>& kybMiniPcBiosPrefixes() {
    static const std::vector<std::string> prefixes = {"KYBM1"};
    return prefixes;
}

}  // namespace models
