// The board-model check's controller on an adapter of the test's own: when
// the library is asked, and what the caller's flag holds afterwards.
#include <gtest/gtest.h>

#include <QObject>
#include <memory>
#include <vector>

#include "TeskApiController.h"
#include "log_test_support.h"

namespace {

using teskapi::TeskApiController;

// Holds what the fake answers and what was done to it. The fake keeps a reference and writes here
// even from its destructor, so a script must outlive its controller; the tests declare it first
// for that reason.
struct Script {
    uint32_t initStatus = 0;
    uint32_t queryStatus = 0;
    bool answer = false;
    std::vector<std::string> calls;
    QObject* parent = nullptr;
    bool deleted = false;
};

class FakeManager : public iTeskApiMgr {
public:
    explicit FakeManager(Script& s) : s_(s) {}
    ~FakeManager() override {
        s_.calls.push_back("deleted");
        s_.deleted = true;
    }
    uint32_t Initialize() override {
        s_.calls.push_back("Initialize");
        return s_.initStatus;
    }
    uint32_t UnInitialize() override {
        s_.calls.push_back("UnInitialize");
        return 0;
    }
    // Both library-level calls go through the plain ones, so the recorded names are the same
    // whichever pair the controller uses.
    uint32_t ApiLibInitialize() override { return Initialize(); }
    uint32_t ApiLibUnInitialize() override { return UnInitialize(); }
    uint32_t ApiIsModelSupported(bool* supported) override {
        s_.calls.push_back("ApiIsModelSupported");
        // The flag is written on success only, which lets a test see whether the controller itself
        // touches it after a failed query.
        if (s_.queryStatus == 0) *supported = s_.answer;
        return s_.queryStatus;
    }

private:
    Script& s_;
};

// The factory notes the parent it is handed and returns a raw pointer; the "deleted" entry shows
// that the adapter goes with its controller.
std::unique_ptr<TeskApiController> controllerOn(Script& script) {
    return std::make_unique<TeskApiController>([&](QObject* parent) {
        script.parent = parent;
        return new FakeManager(script);
    });
}

TEST(TeskApiControllerTest, AFailedInitialisationAnswersTheGeneralErrorAndLeavesTheFlag) {
    for (bool preset : {true, false}) {
        LogCapture log;
        Script script;
        script.initStatus = 0xFFFFFFFFu;
        auto controller = controllerOn(script);
        EXPECT_EQ(script.parent, controller.get());
        bool supported = preset;
        // The adapter's own 0xFFFFFFFF is not passed on: the caller gets 0xFFFFF0FF, and a preset
        // of true or false comes back unchanged.
        EXPECT_EQ(controller->IsModelSupported(&supported), 0xFFFFF0FFu);
        EXPECT_EQ(supported, preset);
        EXPECT_EQ(script.calls, (std::vector<std::string>{"Initialize"})) << "the library is not asked";
        EXPECT_TRUE(log.lines().isEmpty());
    }
}

TEST(TeskApiControllerTest, AnInitialisedLibraryAnswersForItselfAndIsReleasedOnce) {
    struct Row {
        uint32_t status;
        bool answer;
        bool flagAfter;  // the caller sets false first
    };
    // In the third row the query fails although the answer is true, so the status comes back as it
    // is and the flag stays false.
    for (const Row& row : {Row{0, true, true}, Row{0, false, false}, Row{0xFFFFFCFFu, true, false}}) {
        LogCapture log;
        Script script;
        script.queryStatus = row.status;
        script.answer = row.answer;
        auto controller = controllerOn(script);
        EXPECT_EQ(log.lines(), QStringList{"init TeskApi Success"});
        bool supported = false;
        EXPECT_EQ(controller->IsModelSupported(&supported), row.status);
        EXPECT_EQ(supported, row.flagAfter);
        // Destroyed before the calls are compared, since the release and the deletion are recorded
        // only then.
        controller.reset();
        EXPECT_EQ(script.calls,
                  (std::vector<std::string>{"Initialize", "ApiIsModelSupported", "UnInitialize", "deleted"}));
    }
}

TEST(TeskApiControllerTest, WithoutAnAdapterNothingIsAsked) {
    // A null adapter gives the same status as a failed initialisation, and the flag keeps its
    // true.
    TeskApiController controller([](QObject*) -> iTeskApiMgr* { return nullptr; });
    bool supported = true;
    EXPECT_EQ(controller.IsModelSupported(&supported), 0xFFFFF0FFu);
    EXPECT_TRUE(supported);
}

}  // namespace
