// Which controller input carries which sensor, by EC type.
#include "ec/ec_hw_monitor.h"

namespace boardio::EcHwMonitor {
namespace {

constexpr int X = -1;  // no such sensor on that EC type

// Rows: temperature ids 1..16; columns: EC types 1..6.
constexpr int kTemp[16][6] = {
    {3, X, 3, 3, 4, 4},  // 1 motherboard
    {1, 1, 1, 1, 1, 1},  // 2 CPU
    {X, X, X, 2, X, X},  // 3 CPU without PECI
    {2, 6, X, 7, X, X},  // 4 CPU core
    {4, 4, X, X, X, X},  // 5 memory
    {5, X, X, X, X, X},  // 6 M.2 M-key
    {6, X, X, X, X, X},  // 7 M.2 B-key
    {7, X, X, X, X, X},  // 8 M.2 E-key
    {X, 3, X, 4, X, X},  // 9 M.2
    {X, 6, X, X, X, X},  // 10 VCC
    {X, 7, X, X, X, X},  // 11 sensor 1
    {X, 8, X, X, X, X},  // 12 sensor 2
    {X, 2, X, X, X, X},  // 13 sensor 3
    {X, X, X, 6, X, X},  // 14 chipset
    {X, X, X, 5, X, X},  // 15 M.2 wireless
    {X, X, X, 8, X, X},  // 16 VCCGT
};

// Fan ids 1..5; EC type 4 swaps the system and CPU fans, type 6 has none.
constexpr int kFan[5][6] = {
    {1, 1, 1, 2, 1, X},  // 1 system
    {2, 2, 2, 1, 2, X},  // 2 CPU
    {3, 3, 3, X, 3, X},  // 3 system 2
    {X, 4, 4, X, X, X},  // 4 system 3
    {X, 5, X, X, X, X},  // 5 system 4
};

// Voltage ids 1..4 and 10 (row 4).
constexpr int kVolt[5][6] = {
    {0, X, X, X, 1, 0},  // 1 CPU core
    {3, X, X, X, 3, 2},  // 2 +5 V
    {4, X, X, X, 4, 3},  // 3 +12 V
    {2, X, X, X, 2, 1},  // 4 +3.3 V
    {1, 0, 0, 0, X, X},  // 10 RTC battery
};

template <int Rows>
int lookup(const int (&table)[Rows][6], int row, int ecType) {
    if (ecType < 1 || ecType > 6 || row < 0 || row >= Rows) return X;
    return table[row][ecType - 1];
}

// Ids count from 1; anything below (INT_MIN included) is no row.
int rowOf(int id) { return id >= 1 ? id - 1 : -1; }

}  // namespace

int TempInputOf(int id, int ecType) { return lookup(kTemp, rowOf(id), ecType); }
int FanInputOf(int id, int ecType) { return lookup(kFan, rowOf(id), ecType); }

int VoltInputOf(int id, int ecType) {
    int row = id == 10 ? 4 : (id >= 1 && id <= 4 ? id - 1 : -1);
    return lookup(kVolt, row, ecType);
}

}  // namespace boardio::EcHwMonitor
