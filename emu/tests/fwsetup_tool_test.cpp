/*
 * Runs the firmware-setup command through platform::run on the emulated board and compares its
 * text and exit code with the option store behind it. Each test first stores options with the fw
 * helpers, then calls tool(), and where a write is involved reads the option back to see whether
 * it took effect. The exit code and the word "Success" are checked separately, because an injected
 * failure can leave one without the other.
 */
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "emu/fwsetup.h"
#include "platform/host.h"

namespace {

namespace fw = emu::fwsetup;
using emu::testing::BoardTest;

const char* kTool = "/usr/lib/Brivanta/LTeskIotSetupMod";

// Puts the tool's path in front of the words, so the recorded argument vector starts with it.
// Stderr is merged into the output, so a search for "Success" covers both streams.
platform::RunResult tool(std::vector<std::string> words) {
    words.insert(words.begin(), kTool);
    platform::RunOptions o;
    o.mergeStderr = true;
    return platform::run(words, o);
}

TEST_F(BoardTest, FwsetupToolWritesDecimalAndReadsHexadecimal) {
    fw::setOption(board(), "TESKFanMode", 0);
    auto set = tool({"SetOptionData", "TESKFanMode", "26", "NoCheck"});
    EXPECT_EQ(set.exitCode, 0);
    EXPECT_NE(set.output.find("Success"), std::string::npos);
    EXPECT_EQ(fw::optionValue(board(), "TESKFanMode"), 26);

    auto get = tool({"GetOptionData", "TESKFanMode", "NoCheck"});
    // 26 is 1 * 16 + 10, so the value set in decimal comes back as 1A, in upper case and without a
    // prefix.
    EXPECT_EQ(get.output, "Success, Value: 1A\n");
    // Method names in any case, as the firmware tool takes them.
    EXPECT_EQ(tool({"getoptiondata", "TESKFanMode", "NoCheck"}).output, "Success, Value: 1A\n");
    // Every call is recorded as its argument vector.
    EXPECT_EQ(board().toolCalls().front(),
              (std::vector<std::string>{kTool, "SetOptionData", "TESKFanMode", "26", "NoCheck"}));
}

TEST_F(BoardTest, FwsetupToolPrintsAdditionalDataAsDecimalByteLines) {
    std::vector<uint8_t> data(20);
    // The largest value is 19 * 13 = 247, so the cast to a byte loses nothing. Twenty bytes fill
    // one output line of 16 and leave four, from 16 * 13 = 208 on, for a second.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 13);
    fw::setOptionData(board(), "NSMF", data);
    auto r = tool({"GetOptionData", "NSMF", "AData", "NoCheck"});
    EXPECT_EQ(r.output,
              "Success\nAddition Data:\n0 13 26 39 52 65 78 91 104 117 130 143 156 169 182 195\n208 221 234 247\n");
    // An option without additional data answers with its value only.
    fw::setOption(board(), "RtcWakeMode", 3);
    EXPECT_EQ(tool({"GetOptionData", "RtcWakeMode", "AData", "NoCheck"}).output, "Success, Value: 3\n");
}

TEST_F(BoardTest, FwsetupToolRefusesWhatTheFirmwareWouldRefuse) {
    fw::setOption(board(), "Opt", 1);
    struct Case {
        std::vector<std::string> words;
        int exitCode;
    } cases[] = {
        {{"SetOptionData", "Missing", "1", "NoCheck"}, 3},  // no such option
        {{"GetOptionData", "Missing", "NoCheck"}, 3},
        {{"SetOptionData", "Opt", "0x10", "NoCheck"}, 2},  // values are decimal
        {{"SetOptionData", "Opt", "1"}, 2},                // "NoCheck" missing
        {{"Frobnicate", "Opt", "NoCheck"}, 2},
        {{"CheckPassword", "wrong", "NoCheck"}, 1},
    };
    for (const auto& c : cases) {
        auto r = tool(c.words);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.words[0] << " " << c.words[1];
        EXPECT_EQ(r.output.find("Success"), std::string::npos) << r.output;
    }
    // Still 1: neither the write of 0x10 nor the one without "NoCheck" touched the option.
    EXPECT_EQ(fw::optionValue(board(), "Opt"), 1);
    EXPECT_NE(tool({"CheckPassword", fw::kDefaultPassword, "NoCheck"}).output.find("Success"), std::string::npos);
    // A new password replaces the default, so the word that passed just before now ends with exit
    // code 1.
    fw::setPassword(board(), "abcd");
    EXPECT_EQ(tool({"CheckPassword", fw::kDefaultPassword, "NoCheck"}).exitCode, 1);
    EXPECT_EQ(tool({"CheckPassword", "abcd", "NoCheck"}).exitCode, 0);
}

TEST_F(BoardTest, FwsetupToolFailuresCanBeInjectedPerOption) {
    fw::setOption(board(), "A", 1);
    fw::setOption(board(), "B", 2);
    // Tied to option A alone: its call still exits with 0 and lacks only the marker, while B
    // answers as usual.
    fw::injectFailure(board(), fw::Failure::NoMarker, "A");
    auto a = tool({"GetOptionData", "A", "NoCheck"});
    EXPECT_EQ(a.exitCode, 0);
    EXPECT_EQ(a.output.find("Success"), std::string::npos);
    EXPECT_EQ(tool({"GetOptionData", "B", "NoCheck"}).output, "Success, Value: 2\n");

    fw::injectFailure(board(), fw::Failure::NonZeroExit, "B");
    auto b = tool({"SetOptionData", "B", "5", "NoCheck"});
    EXPECT_EQ(b.exitCode, 1);
    EXPECT_EQ(fw::optionValue(board(), "B"), 2);

    // Cleared first, so that B's earlier failure cannot be what the next call shows. Without an
    // option name the failure also meets a call for B.
    fw::clearFailures(board());
    fw::injectFailure(board(), fw::Failure::NotStarted);
    EXPECT_FALSE(tool({"GetOptionData", "B", "NoCheck"}).started);
    fw::clearFailures(board());
    EXPECT_TRUE(tool({"GetOptionData", "B", "NoCheck"}).ok());
}

}  // namespace
