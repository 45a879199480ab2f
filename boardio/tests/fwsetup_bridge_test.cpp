/*
 * Runs the firmware option calls of WmiControl against an emulated board, from the typed getters
 * and setters through the element runner to the tool's argument list and back through the answer
 * parser. Tests seed options with the emulator, call WmiControl or the runner, then check three
 * things: the result, the recorded tool calls and the log. WmiControl is a singleton that outlives
 * a single test, so the fixture clears the calls its first unlock may leave. WmiControl reports
 * success as 1, while the element runner reports it as 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "boardio_fixture.h"
#include "config/secret_settings.h"
#include "emu/fwsetup.h"
#include "emu/wmi_device.h"
#include "fwsetup/setup_password.h"
#include "fwsetup/wmi_cmd.h"
#include "fwsetup/wmi_control.h"

namespace {

namespace fw = emu::fwsetup;
using boardio::wmicontrol::WmiControl;

// Expected first word of the recorded tool calls and of the logged command lines.
const std::string kTool = "/usr/lib/Brivanta/LTeskIotSetupMod";

class FwSetupBridge : public boardio::testing::BoardioTest {
protected:
    // The instance is created before the calls are cleared, so that an unlock it triggers is not
    // counted by tests that compare whole call lists. Later tests get the same instance and must
    // ask for another unlock explicitly.
    void SetUp() override {
        BoardioTest::SetUp();
        WmiControl::getInstance();  // its unlock runs once, on first use
        board().clearToolCalls();
    }
    WmiControl& wmi() { return WmiControl::getInstance(); }
    std::vector<std::vector<std::string>> calls() const { return board().toolCalls(); }
    // Replaces the whole config file, so settings from an earlier call in the same test are gone;
    // an empty string leaves a Config element without settings.
    void writeConfig(const std::string& children) const {
        board().writeFile(boardio::testing::kConfigFile, "<?xml version=\"1.0\"?>\n<Config>" + children + "</Config>");
    }
};

TEST_F(FwSetupBridge, IntegerOptionsRoundTripDecimalInHexadecimalOut) {
    fw::addBoardOptions(board());
    fw::addFanOptions(board());
    struct Case {
        const char* option;
        int (WmiControl::*set)(int);
        int (WmiControl::*get)(int*);
    } cases[] = {
        {"RtcWakeMode", &WmiControl::SetRtcWakeMode, &WmiControl::GetRtcWakeMode},
        {"RtcWakeDay", &WmiControl::SetRtcWakeDay, &WmiControl::GetRtcWakeDay},
        {"FixedTimeDay", &WmiControl::SetFixedTimeDay, &WmiControl::GetFixedTimeDay},
        {"FixedTimeHour", &WmiControl::SetFixedTimeHour, &WmiControl::GetFixedTimeHour},
        {"FixedTimeMin", &WmiControl::SetFixedTimeMin, &WmiControl::GetFixedTimeMin},
        {"FixedTimeSec", &WmiControl::SetFixedTimeSec, &WmiControl::GetFixedTimeSec},
        {"TESKFanMode", &WmiControl::SetTeskFanMode, &WmiControl::GetTeskFanMode},
    };
    // Starting at 10 makes a mix-up of number bases visible: 10 is sent as "10" but answered as
    // hexadecimal a. Adding 7 for each option gives 10, 17, 24 and so on up to 52, so a value left
    // from another option cannot pass.
    int value = 10;
    for (const auto& c : cases) {
        board().clearToolCalls();
        ASSERT_EQ((wmi().*c.set)(value), 1) << c.option;
        EXPECT_EQ(fw::optionValue(board(), c.option), value) << "the tool takes decimal";
        // A start value outside the tested ones, so the comparison below proves that the getter
        // wrote its output.
        int got = -1;
        ASSERT_EQ((wmi().*c.get)(&got), 1) << c.option;
        EXPECT_EQ(got, value) << c.option << " answered in hexadecimal";
        EXPECT_EQ(calls(), (std::vector<std::vector<std::string>>{
                               {kTool, "SetOptionData", c.option, std::to_string(value), "NoCheck"},
                               {kTool, "GetOptionData", c.option, "NoCheck"},
                           }));
        value += 7;
    }
    // 255 is the largest value of one byte, and its hexadecimal answer must come back as 255.
    ASSERT_EQ(wmi().SetTeskFanData("Fan3FD2RPM2", 255), 1);
    int duty = 0;
    ASSERT_EQ(wmi().GetTeskFanData("Fan3FD2RPM2", &duty), 1);
    EXPECT_EQ(duty, 255);
    EXPECT_TRUE(logHas("[WmiControl] : SetTeskFanData wmi Fan3FD2RPM2, value 255"));
    EXPECT_TRUE(logHas("[IO/WmiCmd] : Execute Wmi Commnad " + kTool + " SetOptionData Fan3FD2RPM2 255 NoCheck 2>&1"));
    EXPECT_TRUE(logHas("[IO/WmiCmd] : wmiReturnValue Value is : 255"));
}

TEST_F(FwSetupBridge, AdditionalDataFillsTheRequestedBytesAndZerosTheRest) {
    fw::setOptionData(board(), "NSMF", {30, 40, 50, 60, 1, 2, 3});
    uint8_t buf[60];
    // The 0xEE fill tells the three zones apart: 7 bytes of data, zeros up to the requested 40,
    // and untouched memory from 40 to 59.
    std::fill(std::begin(buf), std::end(buf), 0xEE);
    ASSERT_EQ(wmi().GetNSMF(buf, 40), 1);
    EXPECT_EQ(calls().back(), (std::vector<std::string>{kTool, "GetOptionData", "NSMF", "AData", "NoCheck"}));
    const std::vector<uint8_t> head(buf, buf + 7);
    EXPECT_EQ(head, (std::vector<uint8_t>{30, 40, 50, 60, 1, 2, 3}));
    for (int i = 7; i < 40; ++i) EXPECT_EQ(buf[i], 0) << i;
    for (int i = 40; i < 60; ++i) EXPECT_EQ(buf[i], 0xEE) << "beyond the requested size " << i;

    // More data than asked for: only the requested bytes are taken.
    std::vector<uint8_t> cap(160);
    // Bytes run from 1 to 160, all different and none zero, so a shifted, shortened or zero-filled
    // copy would show.
    for (size_t i = 0; i < cap.size(); ++i) cap[i] = static_cast<uint8_t>(i + 1);
    fw::setOptionData(board(), "Nolv_Va", cap);
    uint8_t capBuf[160] = {};
    ASSERT_EQ(wmi().GetFanCapability(capBuf), 1);
    EXPECT_EQ(std::vector<uint8_t>(capBuf, capBuf + 160), cap);
}

TEST_F(FwSetupBridge, PerModeTablesAreCopiedOnlyWhenEveryRequestSucceeded) {
    fw::setOptionData(board(), "NSMF_NM", std::vector<uint8_t>(60, 1));
    fw::setOptionData(board(), "NSMF_SL", std::vector<uint8_t>(60, 2));
    fw::setOptionData(board(), "NSMF_PF", std::vector<uint8_t>(60, 3));
    // Three slots of 120 bytes make 360. The slot stride stays 120 although 60 bytes are
    // requested, so table n begins at 120 * n and the second half of its slot keeps 0xAA.
    std::vector<uint8_t> buf(360, 0xAA);
    ASSERT_EQ(wmi().GetModeNSMF(buf.data(), 60, 3), 1);
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(buf[120 * slot], slot + 1);
        EXPECT_EQ(buf[120 * slot + 59], slot + 1);
        EXPECT_EQ(buf[120 * slot + 60], 0xAA) << "only size bytes a slot";
    }

    // The second request fails: nothing is copied and the third is never run.
    std::fill(buf.begin(), buf.end(), 0xAA);
    board().clearToolCalls();
    fw::removeOption(board(), "NSMF_SL");
    EXPECT_EQ(wmi().GetModeNSMF(buf.data(), 60, 3), 0);
    // The first request did succeed, so an untouched buffer shows that results are held back until
    // all three tables are read. Callers never see a mix of new and old tables.
    EXPECT_EQ(std::count(buf.begin(), buf.end(), 0xAA), 360);
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[1][2], "NSMF_SL");
    EXPECT_TRUE(logHas("[WmiControl] : GetNSMF WMI failed due to wmi cmd error."));

    // Any count but 3 reads the NORMAL table only.
    board().clearToolCalls();
    ASSERT_EQ(wmi().GetModeNSMF(buf.data(), 40, 1), 1);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0][2], "NSMF_NM");
}

// Each failure is driven through a getter, a setter and a table read. All must return 0 and leave
// the caller's variable as it was, so a return of 0 means the output holds nothing new.
TEST_F(FwSetupBridge, ToolFailuresFailTheOperationAndLeaveOutputsAlone) {
    fw::setOption(board(), "TESKFanMode", 2);
    fw::setOptionData(board(), "NSMF", std::vector<uint8_t>(60, 9));
    struct Case {
        const char* what;
        std::function<void()> inject;
        const char* logLine;
    } cases[] = {
        {"no marker", [&] { fw::injectFailure(board(), fw::Failure::NoMarker); }, "Could not get wmi relsut success."},
        {"non-zero exit", [&] { fw::injectFailure(board(), fw::Failure::NonZeroExit); },
         "Could not get wmi relsut success."},
        {"not started", [&] { fw::injectFailure(board(), fw::Failure::NotStarted); }, "Could not execute WMI method"},
        {"no such option",
         [&] {
             // Removing options is not undone by clearFailures, so this case has to stay last in
             // the table.
             fw::removeOption(board(), "TESKFanMode");
             fw::removeOption(board(), "NSMF");
         },
         "Could not get wmi relsut success."},
    };
    for (const auto& c : cases) {
        clearLog();
        c.inject();
        int mode = -7;
        EXPECT_EQ(wmi().GetTeskFanMode(&mode), 0) << c.what;
        EXPECT_EQ(mode, -7) << c.what;
        EXPECT_EQ(wmi().SetTeskFanMode(1), 0) << c.what;
        // The emulated table holds nines, so a zero first byte shows that no data was copied.
        uint8_t table[60] = {};
        EXPECT_EQ(wmi().GetNSMF(table, 60), 0) << c.what;
        EXPECT_EQ(table[0], 0) << c.what;
        EXPECT_TRUE(logHas(std::string("[IO/WmiCmd] : ") + c.logLine)) << c.what;
        EXPECT_TRUE(logHas("[WmiControl] : GetTeskFanMode WMI failed due to wmi cmd error.")) << c.what;
        EXPECT_TRUE(logHas("[WmiControl] : SetTeskFanMode WMI failed due to wmi cmd error.")) << c.what;
        fw::clearFailures(board());
    }
    // The preset table needs its own marker: a plain value answer is refused.
    fw::setOption(board(), "NSMF", 5);
    uint8_t table[60] = {};
    EXPECT_EQ(wmi().GetNSMF(table, 60), 0);
}

TEST_F(FwSetupBridge, ElementsRunInOrderAndMethodsMatchInAnyCase) {
    fw::setOption(board(), "A", 1);
    fw::setOption(board(), "B", 2);
    boardio::ExcuteElement e[3];
    // The arguments are the method, up to three name and value pairs with null for an unused pair,
    // and the name of the output last.
    boardio::SetExecuteElement(&e[0], "setoptiondata", "OptionName", "A", "Value", "5", nullptr, nullptr, "ErrorCode");
    boardio::SetExecuteElement(&e[1], "SetOptionData", "OptionName", "Missing", "Value", "6", nullptr, nullptr,
                               "ErrorCode");
    boardio::SetExecuteElement(&e[2], "SetOptionData", "OptionName", "B", "Value", "7", nullptr, nullptr, "ErrorCode");
    // A result of 1 means failure here. A becomes 5, the missing option stops the run, and B keeps
    // its 2; the write to A is not rolled back.
    EXPECT_EQ(boardio::WmiCmdExecute(3, e, 0), 1);
    EXPECT_EQ(fw::optionValue(board(), "A"), 5) << "a lower-case method is SetOptionData";
    EXPECT_EQ(fw::optionValue(board(), "B"), 2) << "stops at the first failure";
    EXPECT_TRUE(logHas("[IO/WmiCmd] : WmiCmdExecute finish"));

    // An unknown method has already run the tool but cannot be read.
    boardio::ExcuteElement odd;
    boardio::SetExecuteElement(&odd, "ListOptions", "OptionName", "A", nullptr, nullptr, nullptr, nullptr, "Value");
    EXPECT_EQ(boardio::ExecuteMethodByElement(&odd, 0), 1);
    EXPECT_TRUE(logHas("[IO/WmiCmd] : No Match method."));

    // A third input pair is dropped from a two-slot element; names never reach the tool.
    boardio::ExcuteElement three;
    boardio::SetExecuteElement(&three, "GetOptionData", "OptionName", "A", "AdditionData", "AData", "Z", "z", "Value");
    EXPECT_EQ(three.GetInParam(1)->value, "AData");
    board().clearToolCalls();
    EXPECT_EQ(boardio::ExecuteMethodByElement(&three, 0), 0);
    EXPECT_EQ(calls().back(), (std::vector<std::string>{kTool, "GetOptionData", "A", "AData", "NoCheck"}));
    // A was set to 5 by the first element above, and the extra AData word does not stop a plain
    // value from being read.
    EXPECT_EQ(three.GetOutValue(), 5);
}

TEST_F(FwSetupBridge, ValuesTooLongForTheToolAreRefusedNotCut) {
    fw::setOption(board(), "RtcWakeDay", 3);
    // With its sign this number takes 10 characters and is refused, while the same digits without
    // it take 9 and pass. Cutting the text would store a different number, so refusal is the only
    // correct result.
    EXPECT_EQ(wmi().SetRtcWakeDay(-123456789), 0);
    EXPECT_EQ(wmi().SetRtcWakeDay(123456789), 1);
    EXPECT_EQ(fw::optionValue(board(), "RtcWakeDay"), 123456789);
}

TEST_F(FwSetupBridge, OutsideWordsReachTheToolAsOneArgument) {
    // The port names hold quotes, spaces, backticks and other characters a shell would interpret.
    // The recorded argument must equal the option name character for character, and must not be
    // split, expanded or dropped.
    for (const std::string& port :
         {std::string("P1\"; $(touch /tmp/owned) ;"), std::string("Port 2 `id`"), std::string("a'b|c>d&e")}) {
        const std::string option = "USB Configuration/" + port;
        fw::setOption(board(), option, 1);
        board().clearToolCalls();
        bool enabled = false;
        ASSERT_EQ(wmi().GetUsbPortEnableStatus(port.c_str(), &enabled), 1) << port;
        EXPECT_TRUE(enabled);
        ASSERT_EQ(calls().size(), 1u);
        EXPECT_EQ(calls()[0], (std::vector<std::string>{kTool, "GetOptionData", option, "NoCheck"}));
        // The second read starts with enabled still true, so the getter must write false itself
        // for an option value of 0.
        fw::setOption(board(), option, 0);
        ASSERT_EQ(wmi().GetUsbPortEnableStatus(port.c_str(), &enabled), 1);
        EXPECT_FALSE(enabled);
    }
}

// The password has to reach the tool unchanged as an argument while the log shows **** in its
// place. The masking is checked at three spots: the command line, the element trace and the
// parameter trace.
TEST_F(FwSetupBridge, UnlockUsesThePasswordSettingAndNeverLogsIt) {
    const std::string secret = "qzxw";
    // The log level is set to DEBUG so that detailed traces are part of what is searched for the
    // password.
    writeConfig("<MinLogLevel>DEBUG</MinLogLevel><SetupPassword>" + secret + "</SetupPassword>");
    fw::setPassword(board(), secret);
    board().clearToolCalls();
    wmi().UnlockAgainForTesting();
    EXPECT_TRUE(wmi().isWmiSupport());
    ASSERT_FALSE(calls().empty());
    EXPECT_EQ(calls()[0], (std::vector<std::string>{kTool, "CheckPassword", secret, "NoCheck"}));
    EXPECT_TRUE(logHas("Execute Wmi Commnad " + kTool + " CheckPassword **** NoCheck 2>&1"));
    EXPECT_TRUE(logHas("ExecuteMethodByElement Name Value Value ****"));
    EXPECT_TRUE(logHas("param1_value= ****"));
    EXPECT_TRUE(logHas("[WmiControl] : Support WMI"));
    EXPECT_FALSE(logHas(secret));

    // The store's dump of the file on an update shows the setting masked,
    // and the file keeps it.
    clearLog();
    // Changing the watchdog data makes the store rewrite and log the config, password element
    // included. Masking must apply to the logged copy alone, since a masked file would break the
    // next unlock.
    ASSERT_EQ(boardio::ConfigSetWdtData(1, 0, 60, 30), 1);
    EXPECT_TRUE(logHas("<SetupPassword>****</SetupPassword>"));
    EXPECT_FALSE(logHas(secret));
    EXPECT_NE(board().readFile(boardio::testing::kConfigFile)->find("<SetupPassword>" + secret + "</SetupPassword>"),
              std::string::npos);

    // Without the setting the firmware's factory password is used.
    writeConfig("");
    fw::setPassword(board(), boardio::kDefaultSetupPassword);
    board().clearToolCalls();
    wmi().UnlockAgainForTesting();
    EXPECT_TRUE(wmi().isWmiSupport());
    EXPECT_EQ(calls()[0][2], boardio::kDefaultSetupPassword);
    // The leading space looks for the password as a separate word, the way it would stand in the
    // logged command line.
    EXPECT_FALSE(logHas(std::string(" ") + boardio::kDefaultSetupPassword));
}

TEST(SecretSettings, AreMaskedWhereverTheyStand) {
    EXPECT_EQ(boardio::MaskSecretSettings("<Config>\n\t<SetupPassword>a&amp;b</SetupPassword>\n\t<WDT/>\n</Config>"),
              "<Config>\n\t<SetupPassword>****</SetupPassword>\n\t<WDT/>\n</Config>");
    // Attributes, a space before the closing bracket and two elements side by side must all be
    // recognised, with the tags themselves kept as written.
    EXPECT_EQ(boardio::MaskSecretSettings("<SetupPassword id=\"1\">x</SetupPassword ><SetupPassword>y</SetupPassword>"),
              "<SetupPassword id=\"1\">****</SetupPassword ><SetupPassword>****</SetupPassword>");
    // The element name must match in full; a longer name that merely begins with it is left alone.
    EXPECT_EQ(boardio::MaskSecretSettings("<SetupPasswordHint>x</SetupPasswordHint>"),
              "<SetupPasswordHint>x</SetupPasswordHint>");
    // Everything between the tags is replaced, including a comment, so the text after it cannot
    // slip through.
    EXPECT_EQ(boardio::MaskSecretSettings("<SetupPassword><!-- fw -->s3cret</SetupPassword>"),
              "<SetupPassword>****</SetupPassword>");
}

// Support is reported if either the tool unlock succeeds or the driver node exists. The first half
// has neither and expects both failures in the log; the second adds the device while the password
// is still refused.
TEST_F(FwSetupBridge, FailedUnlockFallsBackToTheWmiDriverNode) {
    fw::setPassword(board(), "nope");
    wmi().UnlockAgainForTesting();
    EXPECT_FALSE(wmi().isWmiSupport());
    EXPECT_TRUE(logHas("[WmiControl] : Init WMI failed due to wmi cmd error."));
    EXPECT_TRUE(logHas("[WmiControl] : Init QELD WMI failed."));
    EXPECT_TRUE(logHas("[WmiControl] : Not Support WMI"));

    emu::wmi::addDevice(board());
    wmi().UnlockAgainForTesting();
    EXPECT_TRUE(wmi().isWmiSupport());
    // Option operations run the tool whatever the unlock gave.
    fw::setOption(board(), "TESKFanMode", 3);
    int mode = 0;
    EXPECT_EQ(wmi().GetTeskFanMode(&mode), 1);
    EXPECT_EQ(mode, 3);
}

}  // namespace
