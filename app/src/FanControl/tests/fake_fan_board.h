// A fan board of the test's own: capability, support flags, manual and
// preset curves in memory (duties 0..255), every call recorded with its
// arguments, statuses scripted per operation. Tests reach it through a
// facade over FakeFanAdapter (below).
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

#include "TeskApiController.h"
#include "UnsupportedTeskApiMgr.h"

// Operations record their call before they can fail, so refused calls are counted too. Status 0
// means success and other values are failures. The fields may be changed between calls, and the
// next operation sees the new values.
struct FakeFanBoard {
    // Version 1 stands for a five-mode board, version 0 for a two-mode board.
    int modeVersion = 1;
    // Reported as it is, without a range check, so tests can announce counts such as 0, -3 or 12.
    int steps = 4;
    bool support[5] = {true, true, false, false, false};
    int mode = 1;
    // Curves by fan: (temperature, duty 0..255) per point.
    std::map<int, std::vector<std::pair<unsigned, unsigned>>> manual;
    // Presets by board mode and fan.
    std::map<int, std::map<int, std::vector<std::pair<unsigned, unsigned>>>> presets;
    QHash<QString, uint32_t> statuses;  // by operation name; 0 otherwise
    QStringList calls;

    // A name without an entry gives 0, so operations succeed unless a test scripts otherwise.
    uint32_t status(const QString& name) const { return statuses.value(name, 0); }
    // Matches by prefix, so arguments can narrow the count, as in
    // "GetFanControlFanDataByFanStep(0,4)". A bare name also counts operations whose longer name
    // starts the same way; end it with "(" to exclude them.
    int count(const QString& prefix) const {
        int n = 0;
        for (const QString& c : calls) n += c.startsWith(prefix);
        return n;
    }

    uint32_t GetFanControlCapability(int* modeType, int* stepCount, int* modeList, int* manualMap) {
        calls << "GetFanControlCapability";
        // A scripted failure returns before the outputs are written, so the caller keeps what it
        // had in them.
        if (status("GetFanControlCapability")) return status("GetFanControlCapability");
        *modeType = modeVersion;
        *stepCount = steps;
        *modeList = 0x1B;
        *manualMap = 0x3;
        // The mode list and the manual map are fixed values that do not follow modeVersion or
        // support.
        return 0;
    }
    uint32_t GetFanControlFanSupport(unsigned int fan, bool* supported) {
        calls << QString("GetFanControlFanSupport(%1)").arg(fan);
        // Guards the array access below, as support has five entries.
        if (fan >= 5) return 0xFFFFFEFFu;
        *supported = support[fan];
        // Unlike the capability read, a scripted failure here comes with the output already
        // written.
        return status("GetFanControlFanSupport");
    }
    uint32_t GetFanControlFanDataByFanStep(unsigned int fan, unsigned int n, unsigned int* t,
                                           unsigned int* d) {
        calls << QString("GetFanControlFanDataByFanStep(%1,%2)").arg(fan).arg(n);
        if (status("GetFanControlFanDataByFanStep")) return status("GetFanControlFanDataByFanStep");
        // Indexing the map creates an empty curve for an unknown fan. Such a read succeeds and
        // leaves the caller's buffers untouched.
        const auto& c = manual[fan];
        // Stops at the shorter of the request and the stored curve: asking for 8 points of a
        // 4-point curve fills the first four.
        for (unsigned k = 0; k < n && k < c.size(); ++k) {
            t[k] = c[k].first;
            d[k] = c[k].second;
        }
        return 0;
    }
    uint32_t GetFanControlNsmfDataByFan(unsigned int fan, unsigned int* t1, unsigned int* t2, unsigned int* t3,
                                        unsigned int* t4, unsigned int* d1, unsigned int* d2, unsigned int* d3,
                                        unsigned int* d4) {
        calls << QString("GetFanControlNsmfDataByFan(%1)").arg(fan);
        // Gathers the separate output pointers so that point k can be written in a loop.
        unsigned int* t[4] = {t1, t2, t3, t4};
        unsigned int* d[4] = {d1, d2, d3, d4};
        // This operation has no mode argument, so it serves the presets of board mode 1.
        const auto& c = presets[1][fan];
        for (unsigned k = 0; k < 4 && k < c.size(); ++k) {
            *t[k] = c[k].first;
            *d[k] = c[k].second;
        }
        return status("GetFanControlNsmfDataByFan");
    }
    uint32_t GetFanControlNsmfDataByFanStep(unsigned int fan, unsigned int boardMode, unsigned int n,
                                            unsigned int* t, unsigned int* d) {
        calls << QString("GetFanControlNsmfDataByFanStep(%1,%2,%3)").arg(fan).arg(boardMode).arg(n);
        // A mode without presets behaves like a fan without a curve: nothing is written and the
        // status is still 0 unless scripted.
        const auto& c = presets[boardMode][fan];
        for (unsigned k = 0; k < n && k < c.size(); ++k) {
            t[k] = c[k].first;
            d[k] = c[k].second;
        }
        return status("GetFanControlNsmfDataByFanStep");
    }
    uint32_t GetFanControlFanMode(int* m) {
        calls << "GetFanControlFanMode";
        if (status("GetFanControlFanMode")) return status("GetFanControlFanMode");
        *m = mode;
        return 0;
    }
    uint32_t SetFanControlFanMode(int m) {
        calls << QString("SetFanControlFanMode(%1)").arg(m);
        if (status("SetFanControlFanMode")) return status("SetFanControlFanMode");
        // Stored without a check, even -1. A refused call returned above and leaves the mode as it
        // was.
        mode = m;
        return 0;
    }
    uint32_t SetFanControlManualByFanStep(unsigned int fan, unsigned int n, unsigned int* t,
                                          unsigned int* d) {
        QStringList points;
        for (unsigned k = 0; k < n; ++k) points << QString("%1/%2").arg(t[k]).arg(d[k]);
        // Points are recorded as temperature/duty on the board's 0..255 scale, for example 35/3
        // for 35 degrees at 1 percent.
        calls << QString("SetFanControlManualByFanStep(%1,%2,%3)").arg(fan).arg(n).arg(points.join(' '));
        // The key includes the fan number, so one fan can refuse while the others accept. A
        // refusal changes neither the curve nor the mode.
        const uint32_t s = statuses.value(QString("SetFanControlManualByFanStep(%1)").arg(fan), 0);
        if (s) return s;
        auto& c = manual[fan];
        c.clear();
        for (unsigned k = 0; k < n; ++k) c.push_back({t[k], d[k]});
        // Because of this a mode other than manual has to be written after the curves, or it would
        // be lost.
        mode = 2;  // storing a curve switches the fan to manual mode
        return 0;
    }

    // A curve of `n` points: temperatures base, base+10, ...; duties as given.
    static std::vector<std::pair<unsigned, unsigned>> curve(unsigned base, std::vector<unsigned> duties) {
        std::vector<std::pair<unsigned, unsigned>> c;
        // The number of duties sets the number of points: curve(30, {0, 128}) gives (30, 0) and
        // (40, 128).
        for (unsigned k = 0; k < duties.size(); ++k) c.push_back({base + 10 * k, duties[k]});
        return c;
    }
};

// The library adapter the facade is made with: the fan calls go to the
// board above, every other call is unsupported.
class FakeFanAdapter : public teskapi::testing::UnsupportedTeskApiMgr {
public:
    // Keeps a reference, not a copy, so what a test changes on the board later takes effect and
    // the calls end up in the test's own list.
    explicit FakeFanAdapter(FakeFanBoard& board) : b_(board) {}
    uint32_t ApiGetFanControlCapability(int* a, int* b, int* c, int* d) override {
        return b_.GetFanControlCapability(a, b, c, d);
    }
    uint32_t ApiGetFanControlFanSupport(unsigned int f, bool* s) override { return b_.GetFanControlFanSupport(f, s); }
    uint32_t ApiGetFanControlFanDataByFanStep(unsigned int f, unsigned int n, unsigned int* t, unsigned int* d) override {
        return b_.GetFanControlFanDataByFanStep(f, n, t, d);
    }
    uint32_t ApiGetFanControlNsmfDataByFan(unsigned int f, unsigned int* t1, unsigned int* t2, unsigned int* t3,
                                           unsigned int* t4, unsigned int* d1, unsigned int* d2, unsigned int* d3,
                                           unsigned int* d4) override {
        return b_.GetFanControlNsmfDataByFan(f, t1, t2, t3, t4, d1, d2, d3, d4);
    }
    uint32_t ApiGetFanControlNsmfDataByFanStep(unsigned int f, unsigned int m, unsigned int n, unsigned int* t,
                                               unsigned int* d) override {
        return b_.GetFanControlNsmfDataByFanStep(f, m, n, t, d);
    }
    uint32_t ApiGetFanControlFanMode(int* m) override { return b_.GetFanControlFanMode(m); }
    uint32_t ApiSetFanControlFanMode(int m) override { return b_.SetFanControlFanMode(m); }
    uint32_t ApiSetFanControlManualByFanStep(unsigned int f, unsigned int n, unsigned int* t, unsigned int* d) override {
        return b_.SetFanControlManualByFanStep(f, n, t, d);
    }

private:
    // Not owned: the board has to live longer than the adapter.
    FakeFanBoard& b_;
};

// A facade over the board (kept by the caller, which outlives the facade).
inline std::unique_ptr<teskapi::TeskApiController> facadeOn(FakeFanBoard& board) {
    // The facade owns the adapter, while the adapter merely refers to the board.
    return std::make_unique<teskapi::TeskApiController>(std::make_unique<FakeFanAdapter>(board));
}
