// The service's model check on our libeapi.so.0 against the real boardlinkd
// on emulated boards: an identified model, the unidentified board, and no
// daemon at all.
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "board_workdir.h"
#include "daemon_support.h"

namespace {

using boardlink::testing::DaemonTest;
using boardlink::testing::eventually;

struct ProbeRun {
    pid_t pid = -1;
    int exitStatus = -1;
    std::string output;
};

// The probe as a child on the test's board and in its namespaces, working
// in the board tree (the library's relative paths stay in it).
ProbeRun runProbe(const emu::Board& board, bool preset) {
    boardlink::testing::WorkInBoard work(board.root());
    ProbeRun run;
    int out[2];
    if (::pipe(out) != 0) return run;
    run.pid = ::fork();
    if (run.pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::execl(TESKAPI_MODEL_PROBE, TESKAPI_MODEL_PROBE, preset ? "true" : "false", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    int status = -1;
    ::waitpid(run.pid, &status, 0);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

class ModelCheck : public DaemonTest {
protected:
    int model() const override { return 16; }  // KBE-16A
    int registrations(pid_t pid) const { return count("Received pid: " + std::to_string(pid)); }
};

TEST_F(ModelCheck, AnIdentifiedModelIsSupportedAndTheLibraryIsInitialisedOnceAndReleasedAtExit) {
    startDaemon();
    ProbeRun run = runProbe(board(), false);
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(run.output, "log: init TeskApi Success\nstatus=0x00000000 supported=1 same=1\n");
    EXPECT_EQ(registrations(run.pid), 1) << "a second getInst() registered again";
    EXPECT_TRUE(eventually([&] { return count("Close qid_c2s queue successfully.") == 1; }))
        << "the library was not released at exit";
}

class UnidentifiedModelCheck : public ModelCheck {
protected:
    int model() const override { return 0; }  // "model-unidentified"
};

TEST_F(UnidentifiedModelCheck, TheUnidentifiedBoardIsNotSupported) {
    startDaemon();
    ProbeRun run = runProbe(board(), true);
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(run.output, "log: init TeskApi Success\nstatus=0x00000000 supported=0 same=1\n");
}

TEST_F(ModelCheck, WithoutBoardlinkdTheQueryIsTheGeneralErrorAndTheFlagStays) {
    for (bool preset : {true, false}) {
        ProbeRun run = runProbe(board(), preset);
        EXPECT_EQ(run.exitStatus, 0) << run.output;
        EXPECT_EQ(run.output, std::string("status=0xFFFFF0FF supported=") + (preset ? "1" : "0") + " same=1\n");
    }
}

}  // namespace
