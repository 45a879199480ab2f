// Initialisation against boardlinkd and without it, nesting, the model
// check, and release at process exit.
#include <fcntl.h>
#include <sys/wait.h>

#include "eapi_bridge_support.h"

namespace {

using namespace eapi_test;
using boardlink::testing::eventually;
using boardlink::testing::queueExists;
using boardlink::testing::queueName;

// Either queue left over counts as existing, so a false result means that both are gone. The names
// are built from the process id.
bool clientQueuesExist() {
    return queueExists(queueName(boardlink::protocol::requestQueueName(::getpid()))) ||
           queueExists(queueName(boardlink::protocol::replyQueueName(::getpid())));
}

using EapiLifecycle = EapiBridgeTest;

TEST_F(EapiLifecycle, WithoutDaemonNothingServesAndNothingIsWritten) {
    EXPECT_EQ(EApiLibInitialize(), EAPI_STATUS_ERROR);
    EXPECT_FALSE(clientQueuesExist()) << "the refused client was not released";

    // The outputs start at values that the calls would not plausibly produce, so the checks below
    // notice a write made by a failed call.
    int product = -77;
    uint32_t value = 77, a = 1, b = 2, c = 3;
    bool flag = true;
    EXPECT_EQ(TeskGetDeviceProductInfo(&product), EAPI_STATUS_NOT_INITIALIZED);
    EXPECT_EQ(EApiBoardGetValue(0x20000, &value), EAPI_STATUS_NOT_INITIALIZED);
    EXPECT_EQ(EApiWDogGetCap(&a, &b, &c), EAPI_STATUS_NOT_INITIALIZED);
    EXPECT_EQ(TeskIsModelSupported(&flag), EAPI_STATUS_NOT_INITIALIZED);
    // The initialisation check comes before the argument check: a null output gives
    // NOT_INITIALIZED here, but INVALID_PARAMETER once the library is initialised.
    EXPECT_EQ(TeskGetDeviceProductInfo(nullptr), EAPI_STATUS_NOT_INITIALIZED);
    EXPECT_EQ(TeskBeep(2000, 10), EAPI_STATUS_NOT_INITIALIZED);
    EXPECT_EQ(EApiLibUnInitialize(), EAPI_STATUS_NOT_INITIALIZED);
    EXPECT_EQ(product, -77);
    EXPECT_EQ(value, 77u);
    EXPECT_EQ(a + b + c, 6u);
    EXPECT_TRUE(flag);

    // A daemon that comes later is reached by the next initialisation.
    startDaemon();
    EXPECT_EQ(EApiLibInitialize(), EAPI_STATUS_SUCCESS);
}

TEST_F(EapiLifecycle, InitialisationNestsUntilTheLastRelease) {
    startAndInitialize();
    // This is the second initialisation, after the one in startAndInitialize(), so two releases
    // are needed below.
    EXPECT_EQ(EApiLibInitialize(), EAPI_STATUS_SUCCESS);
    EXPECT_EQ(count("Received pid: " + std::to_string(::getpid())), 1) << "a nested initialisation registered again";

    bool supported = false;
    EXPECT_EQ(TeskIsModelSupported(&supported), EAPI_STATUS_SUCCESS);
    EXPECT_TRUE(supported);
    int product = -77;
    EXPECT_EQ(TeskGetDeviceProductInfo(&product), EAPI_STATUS_SUCCESS);
    EXPECT_EQ(product, 3);

    // The first release only undoes the nested initialisation: the queues stay and calls are still
    // answered. The second one removes both queues.
    EXPECT_EQ(EApiLibUnInitialize(), EAPI_STATUS_SUCCESS);
    EXPECT_TRUE(clientQueuesExist());
    EXPECT_EQ(TeskGetDeviceProductInfo(&product), EAPI_STATUS_SUCCESS);
    EXPECT_EQ(EApiLibUnInitialize(), EAPI_STATUS_SUCCESS);
    EXPECT_FALSE(clientQueuesExist());

    product = -77;
    EXPECT_EQ(TeskGetDeviceProductInfo(&product), EAPI_STATUS_NOT_INITIALIZED);
    EXPECT_EQ(product, -77);
    // A release beyond the last initialisation is refused, so the nesting depth cannot drop below
    // zero.
    EXPECT_EQ(EApiLibUnInitialize(), EAPI_STATUS_NOT_INITIALIZED);
    // The daemon is a process of its own and logs the close in its own time, hence the wait. One
    // close must match the one registration, although there were two releases.
    EXPECT_TRUE(eventually([&] { return count("Close qid_c2s queue successfully.") == 1; }));
}

TEST_F(EapiLifecycle, NullOutputsAreRefusedUnsent) {
    startAndInitialize();
    const int before = requests();
    bool flag = true;
    EXPECT_EQ(TeskGetDeviceProductInfo(nullptr), EAPI_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(TeskIsModelSupported(nullptr), EAPI_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(TeskGetFunctionSupport(nullptr, 5), EAPI_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(EApiBoardGetValue(0x20000, nullptr), EAPI_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(TeskGetFanControlFanSupport(0, nullptr), EAPI_STATUS_INVALID_PARAMETER);
    // libboardlink itself would call null curves a plain failure.
    unsigned int curve[4] = {};
    // The two fan-step calls take turns in which curve is null, so between them both pointer
    // positions are checked.
    EXPECT_EQ(TeskSetFanControlManualByFanStep(0, 4, nullptr, curve), EAPI_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(TeskGetFanControlFanDataByFanStep(0, 4, curve, nullptr), EAPI_STATUS_INVALID_PARAMETER);
    // The first output is valid and the others are null: one good pointer must not be enough to
    // let the request out.
    EXPECT_EQ(TeskSystemBootGetFullWeek(0, &flag, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              EAPI_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(requests(), before);
}

class EapiUnidentified : public EapiBridgeTest {
protected:
    int model() const override { return kUnidentified; }
};

TEST_F(EapiUnidentified, ModelCheckSaysNo) {
    startAndInitialize();
    // It starts as true, so the false below must have been written by the call. An unidentified
    // model is a successful answer of "no", while TeskGetFunctionSupport fails and leaves its
    // output alone.
    bool supported = true;
    EXPECT_EQ(TeskIsModelSupported(&supported), EAPI_STATUS_SUCCESS);
    EXPECT_FALSE(supported);
    bool beeper = true;
    EXPECT_EQ(TeskGetFunctionSupport(&beeper, 10), EAPI_STATUS_UNSUPPORTED);
    EXPECT_TRUE(beeper);
}

// A program whose static objects release the library at exit, one made
// before main (a global) and one on first use after initialisation (like a
// process-wide facade).
TEST_F(EapiLifecycle, ReleasedByStaticDestructorsAtExit) {
    // The daemon has to be up before the child runs, since the child initialises the library once
    // and does not retry.
    startDaemon();
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    pid_t pid = ::fork();
    // The child sends its standard output into the pipe and becomes the test client; exit code 127
    // means that the exec failed.
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::execl(EAPI_TEST_CLIENT, EAPI_TEST_CLIENT, "static-exit", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // The read ends when the last write end closes, so the parent has to close its own copy first
    // or it would wait forever. Draining the pipe before waitpid() also keeps the child from
    // blocking on a full one.
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    int status = -1;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << text;
    // Static objects are destroyed in reverse order of construction, so the facade, made inside
    // main, goes first and releases the only initialisation with status 0. The global then finds
    // nothing to release and prints 4294967295, which is 0xFFFFFFFF, the status for a library that
    // is not initialised.
    EXPECT_EQ(text, "init=0\nproduct=0 class=3\nfacade-uninit=0\nglobal-uninit=4294967295\n");
    EXPECT_TRUE(eventually([&] { return count("Close qid_c2s queue successfully.") == 1; }));
    // The queues of the client carry the child's pid, which exec does not change.
    EXPECT_FALSE(queueExists(queueName(boardlink::protocol::requestQueueName(pid))));
}

}  // namespace
