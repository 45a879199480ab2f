#include "platform/process.h"

#include <gtest/gtest.h>

namespace {

TEST(SpawnAndCapture, WordsArriveAsGivenWithoutAShell) {
    std::vector<std::string> argv = {EMU_NS_PROBE, "args", "a b", "\"q\"", "$(touch /tmp/x)", "; rm -rf /", "`id`", ""};
    auto r = platform::spawnAndCapture(argv, {});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.output, "a b\n\"q\"\n$(touch /tmp/x)\n; rm -rf /\n`id`\n\n");
}

TEST(SpawnAndCapture, ExitCodesSignalsAndStartFailures) {
    auto r = platform::spawnAndCapture({EMU_NS_PROBE, "exit", "3"}, {});
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_FALSE(r.ok());

    platform::RunOptions quick;
    quick.timeout = std::chrono::milliseconds(200);
    auto t = platform::spawnAndCapture({EMU_NS_PROBE, "sleep", "5"}, quick);
    EXPECT_TRUE(t.timedOut);
    EXPECT_FALSE(t.exited);
    EXPECT_EQ(t.termSignal, SIGKILL);

    auto missing = platform::spawnAndCapture({"/nonexistent/program"}, {});
    EXPECT_FALSE(missing.started);
}

// A child that hands its output elsewhere and keeps running, and one that
// closes it and ends at once.
TEST(SpawnAndCapture, TimeoutHoldsAfterTheOutputIsClosed) {
    platform::RunOptions quick;
    quick.timeout = std::chrono::seconds(1);
    auto t = platform::spawnAndCapture({"sh", "-c", "exec >/dev/null 2>&1; exec sleep 30"}, quick);
    EXPECT_TRUE(t.started);
    EXPECT_TRUE(t.timedOut);
    EXPECT_FALSE(t.exited);
    EXPECT_EQ(t.termSignal, SIGKILL);

    auto quiet = platform::spawnAndCapture({"sh", "-c", "exec >/dev/null 2>&1; exit 4"}, quick);
    EXPECT_FALSE(quiet.timedOut);
    EXPECT_TRUE(quiet.exited);
    EXPECT_EQ(quiet.exitCode, 4);
}

TEST(SpawnAndCapture, StderrSeparateOrMerged) {
    auto sep = platform::spawnAndCapture({EMU_NS_PROBE, "stderr", "hi"}, {});
    EXPECT_EQ(sep.output, "hi\n");
    EXPECT_EQ(sep.errorOutput, "err:hi\n");
    platform::RunOptions merged;
    merged.mergeStderr = true;
    auto m = platform::spawnAndCapture({EMU_NS_PROBE, "stderr", "hi"}, merged);
    EXPECT_EQ(m.output, "hi\nerr:hi\n");
    EXPECT_EQ(m.errorOutput, "");
}

}  // namespace
