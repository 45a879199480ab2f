// A board for the pages' tests: answers what the test set and records
// every call, one line each.
#pragma once

#include <QString>
#include <QStringList>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "BoardCalls.h"

// Each override follows one pattern: append its line to calls first, so that refused calls are
// recorded too, then look up the status set for it and fill the out-parameters only when that
// status is 0. On any other status the caller's variables keep what they held, which lets a test
// catch code that reads them after a failure.
class RecordingBoard : public boardpages::BoardCalls {
public:
    QStringList calls;
    // Keyed by the bare operation name, without the arguments that calls shows; the SystemBoot
    // operations add the kind after a space.
    std::map<std::string, uint32_t> status;  // per operation; 0 when unset

    int productClass = 2;
    int wdt[4] = {0, 0, 0, 0};
    unsigned switchable = 0, powered = 0;
    // A port with no entry answers kStatusDeviceNotFound; this map alone decides the answer, and
    // status is not consulted.
    std::map<int, std::string> portNames;
    std::map<unsigned, unsigned> probeAnswers;  // bus -> status for every address
    // What a successful I2CReadTransfer hands out, again from the first byte on each call.
    std::vector<uint8_t> readBytes;
    std::vector<uint8_t> written;

    // Uses find rather than operator[], so asking about an unset operation adds no entry and the
    // method can be const.
    uint32_t result(const std::string& op) const {
        auto it = status.find(op);
        return it == status.end() ? 0 : it->second;
    }

    uint32_t GetDeviceProductInfo(int* kind) override {
        calls << "GetDeviceProductInfo";
        uint32_t s = result("GetDeviceProductInfo");
        if (!s) *kind = productClass;
        return s;
    }
    uint32_t GetWdtConfigData(int* a, int* b, int* c, int* d) override {
        calls << "GetWdtConfigData";
        uint32_t s = result("GetWdtConfigData");
        // The commas make one statement of the four assignments, so the if guards them all.
        if (!s) *a = wdt[0], *b = wdt[1], *c = wdt[2], *d = wdt[3];
        return s;
    }
    uint32_t WDogStop() override {
        calls << "WDogStop";
        return result("WDogStop");
    }
    uint32_t WDogStart(bool service, int delay, int event, int reset) override {
        calls << QString("WDogStart %1 %2 %3 %4").arg(service).arg(delay).arg(event).arg(reset);
        return result("WDogStart");
    }
    uint32_t GetUsbPowerSWSupport(unsigned* mask) override {
        calls << "GetUsbPowerSWSupport";
        uint32_t s = result("GetUsbPowerSWSupport");
        if (!s) *mask = switchable;
        return s;
    }
    uint32_t GetUsbPowerStatusByGroup(unsigned* mask) override {
        calls << "GetUsbPowerStatusByGroup";
        uint32_t s = result("GetUsbPowerStatusByGroup");
        if (!s) *mask = powered;
        return s;
    }
    uint32_t GetUsbPowerAvailableUsbPort(int port, char* buffer, int size) override {
        calls << QString("GetUsbPowerAvailableUsbPort %1 %2").arg(port).arg(size);
        auto it = portNames.find(port);
        // Copies at most size bytes and adds no terminating zero: "USB12" into a buffer of 4 gives
        // "USB1" and nothing after it. The caller must end the string itself.
        if (it == portNames.end()) return boardpages::kStatusDeviceNotFound;
        // As a library might: fills the whole buffer when the name is long.
        std::memcpy(buffer, it->second.data(), std::min<size_t>(it->second.size(), size_t(size)));
        return 0;
    }
    uint32_t SetUsbPowerBySingle(int port, bool on) override {
        calls << QString("SetUsbPowerBySingle %1 %2").arg(port).arg(on);
        return result("SetUsbPowerBySingle");
    }
    uint32_t I2CProbeDevice(unsigned bus, unsigned address) override {
        // The address is written in hexadecimal without padding, so 45 on bus 1 is recorded as
        // "I2CProbeDevice 1 0x2d".
        calls << QString("I2CProbeDevice %1 0x%2").arg(bus).arg(address, 0, 16);
        auto it = probeAnswers.find(bus);
        return it == probeAnswers.end() ? boardpages::kStatusDeviceNotFound : it->second;
    }
    uint32_t I2CReadTransfer(unsigned bus, unsigned address, unsigned command, void* buffer, unsigned length,
                             unsigned count) override {
        calls << QString("I2CReadTransfer %1 0x%2 %3 %4 %5").arg(bus).arg(address, 0, 16).arg(command).arg(length).arg(count);
        uint32_t s = result("I2CReadTransfer");
        // Copies the smaller of the two sizes: with 2 bytes set and a count of 4, the last 2 bytes
        // of the buffer stay as the caller left them.
        if (!s) std::memcpy(buffer, readBytes.data(), std::min<size_t>(readBytes.size(), count));
        return s;
    }
    uint32_t I2CWriteTransfer(unsigned bus, unsigned address, unsigned command, void* buffer, unsigned count) override {
        calls << QString("I2CWriteTransfer %1 0x%2 %3 %4").arg(bus).arg(address, 0, 16).arg(command).arg(count);
        auto* bytes = static_cast<uint8_t*>(buffer);
        // Copies the bytes, since the caller's buffer may be gone when the test looks, and does so
        // before the status is looked up, so a refused write is kept here too.
        written.assign(bytes, bytes + count);
        return result("I2CWriteTransfer");
    }
    uint32_t SetBeep(unsigned frequency, unsigned duration) override {
        calls << QString("SetBeep %1 %2").arg(frequency).arg(duration);
        return result("SetBeep");
    }

    // The stored schedule per kind: weekly flag and Monday-first times, as
    // the board keeps them; a write replaces them unless its status is set.
    // Statuses per kind: "SystemBootGetFullWeek 3", "SystemBootSetFullWeek 1".
    struct StoredWeek {
        bool weekly = false;
        // A kind that was never written reads back as not weekly with -1 in all fourteen places.
        WeekTimes times = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    };
    std::map<unsigned, StoredWeek> schedule;

    static QString timesText(const WeekTimes& t) {
        QStringList out;
        for (int v : t) out << QString::number(v);
        return out.join(' ');
    }
    uint32_t SystemBootGet(unsigned kind, unsigned* mode, unsigned* date, unsigned* weekday, unsigned* hour,
                           unsigned* minute, unsigned* second) override {
        calls << QString("SystemBootGet %1").arg(kind);
        uint32_t s = result("SystemBootGet " + std::to_string(kind));
        if (!s) *mode = 0, *date = 0, *weekday = 0, *hour = 0, *minute = 0, *second = 0;
        return s;
    }
    uint32_t SystemBootSetFullWeek(unsigned kind, bool weekly, const WeekTimes& times) override {
        calls << QString("SystemBootSetFullWeek %1 %2 %3").arg(kind).arg(weekly).arg(timesText(times));
        uint32_t s = result("SystemBootSetFullWeek " + std::to_string(kind));
        // A refused write leaves the earlier schedule in place, so a later read returns the old
        // week.
        if (!s) schedule[kind] = {weekly, times};
        return s;
    }
    uint32_t SystemBootGetFullWeek(unsigned kind, bool* weekly, WeekTimes* times) override {
        calls << QString("SystemBootGetFullWeek %1").arg(kind);
        uint32_t s = result("SystemBootGetFullWeek " + std::to_string(kind));
        // operator[] creates the default week for a kind not yet stored, so reading needs no
        // earlier write.
        if (!s) *weekly = schedule[kind].weekly, *times = schedule[kind].times;
        return s;
    }
};
