#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

// Each case for a plain start and for one tied to the calling thread (the
// firmware-setup tool's).
class SpawnAndCapture : public ::testing::TestWithParam<bool> {
protected:
    platform::RunOptions options() const {
        platform::RunOptions o;
        o.endWithCaller = GetParam();
        return o;
    }
};

INSTANTIATE_TEST_SUITE_P(Starts, SpawnAndCapture, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tied" : "Plain"; });

TEST_P(SpawnAndCapture, WordsArriveAsGivenWithoutAShell) {
    std::vector<std::string> argv = {EMU_NS_PROBE, "args", "a b", "\"q\"", "$(touch /tmp/x)", "; rm -rf /", "`id`", ""};
    auto r = platform::spawnAndCapture(argv, options());
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.output, "a b\n\"q\"\n$(touch /tmp/x)\n; rm -rf /\n`id`\n\n");
}

TEST_P(SpawnAndCapture, ExitCodesSignalsAndStartFailures) {
    auto r = platform::spawnAndCapture({EMU_NS_PROBE, "exit", "3"}, options());
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_FALSE(r.ok());

    platform::RunOptions quick = options();
    quick.timeout = std::chrono::milliseconds(200);
    auto t = platform::spawnAndCapture({EMU_NS_PROBE, "sleep", "5"}, quick);
    EXPECT_TRUE(t.timedOut);
    EXPECT_FALSE(t.exited);
    EXPECT_EQ(t.termSignal, SIGKILL);

    auto missing = platform::spawnAndCapture({"/nonexistent/program"}, options());
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(platform::spawnAndCapture({"no-such-program-in-path"}, options()).started);
    EXPECT_FALSE(missing.started);
}

// A child that hands its output elsewhere and keeps running, and one that
// closes it and ends at once.
TEST_P(SpawnAndCapture, TimeoutHoldsAfterTheOutputIsClosed) {
    platform::RunOptions quick = options();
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

// A descriptor the caller left inheritable (the board log's: the log
// library opens its file so) is not open in the firmware-setup tool, nor in
// what the tool leaves running.
TEST(SpawnAndCaptureTied, TheCallersInheritableDescriptorsStayBehind) {
    const int base = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int leaked = ::fcntl(base, F_DUPFD, 200);  // without close-on-exec
    ::close(base);
    ASSERT_GE(leaked, 200);
    const std::string path = "/proc/self/fd/" + std::to_string(leaked);
    platform::RunOptions tied;
    tied.endWithCaller = true;
    auto r = platform::spawnAndCapture({"ls", path}, tied);
    ::close(leaked);
    EXPECT_TRUE(r.exited);
    EXPECT_NE(r.exitCode, 0) << "open in the tool: " << r.output;
    EXPECT_EQ(r.output, "");
}

TEST_P(SpawnAndCapture, StderrSeparateOrMerged) {
    auto sep = platform::spawnAndCapture({EMU_NS_PROBE, "stderr", "hi"}, options());
    EXPECT_EQ(sep.output, "hi\n");
    EXPECT_EQ(sep.errorOutput, "err:hi\n");
    platform::RunOptions merged = options();
    merged.mergeStderr = true;
    auto m = platform::spawnAndCapture({EMU_NS_PROBE, "stderr", "hi"}, merged);
    EXPECT_EQ(m.output, "hi\nerr:hi\n");
    EXPECT_EQ(m.errorOutput, "");
}

}  // namespace
