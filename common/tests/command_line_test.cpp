/*
 * Runs cli::checkOptions on made-up command lines and compares what a caller sees: the exit code
 * and the text on the two output streams. An empty exit code means the program goes on; 0 comes
 * with the usage on standard output, 2 with a complaint and the usage on standard error. The first
 * test goes through check(), which knows three options, and varies the scan mode. The second
 * passes Qt's own option list through a local lambda, in the mode that refuses plain words.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "common/command_line.h"

namespace {

struct Outcome {
    // Empty when checkOptions lets the program go on, which keeps that result apart from exit code
    // 0, the one for a printed usage.
    std::optional<int> exit;
    std::string out;
    std::string err;
};

Outcome check(std::initializer_list<const char*> args, cli::Scan scan = cli::Scan::All) {
    // A bare name is an option without a value; true marks one that takes a value, either as the
    // next argument or after '='.
    const std::vector<cli::Option> known = {{"--replace"}, {"--hostname", true}, {"-platform", true}};
    // argv[0] is a full path while the expected messages begin with "tool:", so the cases also
    // check that the folder part is dropped.
    std::vector<const char*> argv = {"/opt/bin/tool"};
    argv.insert(argv.end(), args.begin(), args.end());
    // Both captures start before the call and are ended after it. GoogleTest allows one open
    // capture per stream, so a return in between would break the next check().
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Outcome o;
    o.exit = cli::checkOptions(static_cast<int>(argv.size()), argv.data(), "usage: tool [--replace] DIR\n", known,
                               scan);
    o.out = testing::internal::GetCapturedStdout();
    o.err = testing::internal::GetCapturedStderr();
    return o;
}

TEST(CommandLine, HelpAndUnknownOptionsStopTheProgramKnownOnesAndWordsGoOn) {
    const std::string usage = "usage: tool [--replace] DIR\n";
    struct Case {
        std::initializer_list<const char*> args;
        cli::Scan scan;
        std::optional<int> exit;
        std::string out, err;
    };
    // The first argument that settles the matter wins: '--bogus' before '--help' gives 2 and no
    // usage on standard output. In '--replace=yes -x' the first argument passes, so the complaint
    // names '-x'. A lone '-' counts as a word, accepted under All and refused under OptionsOnly.
    const Case cases[] = {
        {{}, cli::Scan::All, std::nullopt, "", ""},
        {{"DIR", "--replace", "-"}, cli::Scan::All, std::nullopt, "", ""},
        {{"--help"}, cli::Scan::All, 0, usage, ""},
        {{"DIR", "-h"}, cli::Scan::All, 0, usage, ""},
        {{"--bogus", "--help"}, cli::Scan::All, 2, "", "tool: unknown option '--bogus'\n" + usage},
        {{"--replace=yes", "-x"}, cli::Scan::All, 2, "", "tool: unknown option '-x'\n" + usage},
        // An option's value is not an option of its own, whatever it looks like.
        {{"--hostname", "--help"}, cli::Scan::All, std::nullopt, "", ""},
        {{"-platform", "offscreen", "DIR"}, cli::Scan::All, std::nullopt, "", ""},
        {{"--hostname=x", "--", "--help"}, cli::Scan::All, std::nullopt, "", ""},
        // A command's own options are its own.
        {{"--hostname", "h", "ls", "--bogus"}, cli::Scan::UntilCommand, std::nullopt, "", ""},
        {{"ls", "--help"}, cli::Scan::UntilCommand, std::nullopt, "", ""},
        {{"--bogus", "ls"}, cli::Scan::UntilCommand, 2, "", "tool: unknown option '--bogus'\n" + usage},
        // A program that takes no words refuses one; an option's value is no word.
        {{"bogus"}, cli::Scan::OptionsOnly, 2, "", "tool: unexpected argument 'bogus'\n" + usage},
        {{"--replace", "-"}, cli::Scan::OptionsOnly, 2, "", "tool: unexpected argument '-'\n" + usage},
        {{"-platform", "offscreen", "--replace"}, cli::Scan::OptionsOnly, std::nullopt, "", ""},
        {{"--", "word"}, cli::Scan::OptionsOnly, 2, "", "tool: unexpected argument 'word'\n" + usage},
        {{"--replace", "--"}, cli::Scan::OptionsOnly, std::nullopt, "", ""},
        // An option that takes a value and comes last says so.
        {{"DIR", "--hostname"}, cli::Scan::All, 2, "", "tool: missing the value of option '--hostname'\n" + usage},
        {{"--hostname"}, cli::Scan::UntilCommand, 2, "", "tool: missing the value of option '--hostname'\n" + usage},
    };
    for (const auto& c : cases) {
        std::string trace;
        // The joined arguments name the failing row, as the table has no titles.
        for (const char* a : c.args) trace += std::string(a) + " ";
        SCOPED_TRACE(trace);
        const Outcome o = check(c.args, c.scan);
        EXPECT_EQ(o.exit, c.exit);
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.err, c.err);
    }
}

// The Qt programs take every option QApplication takes, in both spellings,
// with its value; a value is never read as an option of the program's own.
TEST(CommandLine, QtProgramsTakeQtsOwnOptionsInBothSpellings) {
    const std::vector<cli::Option> qt = cli::qtApplicationOptions();
    // Takes the arguments by value because the program's name is put in front of them; the
    // caller's list stays as it was.
    const auto run = [&qt](std::vector<const char*> args) {
        args.insert(args.begin(), "/usr/bin/panelapp");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // OptionsOnly makes the value check sharp: if '-name' did not take 'panel' with it,
        // 'panel' would be left as a word and the result would be 2.
        const std::optional<int> exit =
            cli::checkOptions(static_cast<int>(args.size()), args.data(), "usage\n", qt, cli::Scan::OptionsOnly);
        const std::string err = testing::internal::GetCapturedStderr();
        // The text is not needed, but the capture has to be ended before the next run starts one.
        testing::internal::GetCapturedStdout();
        return std::pair{exit, err};
    };
    const std::vector<std::vector<const char*>> taken = {
        {"--platform", "offscreen"}, {"-platform", "offscreen"}, {"-reverse"}, {"--reverse"},
        {"-name", "panel"}, {"--name", "panel"}, {"-title", "Panel"}, {"--title", "Panel"},
        {"-style", "fusion"}, {"--style", "fusion"}, {"-style=fusion"}, {"--stylesheet=a.qss"},
        {"-display", ":1"}, {"--geometry", "800x600"}, {"-qwindowtitle", "t"}, {"--qwindowicon", "i.png"},
        {"-icon", "i.png"}, {"-session", "s1"}, {"--platformtheme", "gtk3"}, {"-plugin", "evdevtouch"},
        {"--widgetcount"}, {"-nograb"}, {"--dograb"}, {"-visual", "32"}, {"-qmljsdebugger=port:1234"},
        {"--testability"}, {"--platformpluginpath", "/x"}, {"-qwindowgeometry", "1x1"},
        // A value that looks like an option is the option's value.
        {"-name", "--help"}, {"--title", "bogus"}};
    for (const auto& args : taken) {
        SCOPED_TRACE(std::string(args[0]) + (args.size() > 1 ? std::string(" ") + args[1] : ""));
        const auto [exit, err] = run(args);
        // The error text is printed on failure, since it tells which argument was refused.
        EXPECT_EQ(exit, std::nullopt) << err;
    }
    // Still refused: what Qt does not take, and a word.
    for (const std::vector<const char*>& args : std::vector<std::vector<const char*>>{
             {"---platform", "x"}, {"--bogus"}, {"-platformx"}, {"offscreen"}}) {
        SCOPED_TRACE(args[0]);
        // Each list breaks one rule: a third dash, an unknown name, a known name with a letter
        // added, and a plain word.
        EXPECT_EQ(run(args).first, 2);
    }
    EXPECT_EQ(run({"--platform"}).first, 2);  // its value missing
}

}  // namespace
