// Test support for libboardio: a fresh emulated board per test, with the
// library's process-wide state (controller, log file, settings paths)
// started over on it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_fixture.h"
#include "boardio/boardio.h"
#include "config/config_store.h"
#include "config/log.h"

namespace boardio::testing {

inline constexpr const char* kLogFile = "/var/log/brivanta/log.txt";
inline constexpr const char* kConfigFile = "/usr/lib/Brivanta/config.xml";

class BoardioTest : public emu::testing::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        UninitTeskIoLib();
        logConfig() = LogConfig{0, false};
        ResetLoggerForTesting();
        ResetConfigPathsForTesting();
    }
    void TearDown() override {
        UninitTeskIoLib();
        ResetLoggerForTesting();
        ResetConfigPathsForTesting();
        BoardTest::TearDown();
    }

    // Lines of the log file so far (what waits in the buffer included).
    std::vector<std::string> logLines() const {
        FlushLog();
        std::vector<std::string> out;
        auto text = board().readFile(kLogFile);
        if (!text) return out;
        size_t pos = 0;
        while (pos < text->size()) {
            size_t nl = text->find('\n', pos);
            if (nl == std::string::npos) nl = text->size();
            out.push_back(text->substr(pos, nl - pos));
            pos = nl + 1;
        }
        return out;
    }
    // The messages (after the "[date] [Brivanta] [level] " head) in order.
    std::vector<std::string> logMessages() const {
        std::vector<std::string> out;
        for (const auto& l : logLines()) {
            size_t p = 0;
            for (int i = 0; i < 3 && p != std::string::npos; ++i) {
                p = l.find("] ", p);
                if (p != std::string::npos) p += 2;
            }
            out.push_back(p == std::string::npos ? l : l.substr(p));
        }
        return out;
    }
    bool logHas(const std::string& text) const {
        for (const auto& l : logLines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    size_t logCount(const std::string& text) const {
        size_t n = 0;
        for (const auto& l : logLines())
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }
    void clearLog() const { board().writeFile(kLogFile, ""); }
};

}  // namespace boardio::testing
