// A test on an emulated board whose client (`c()`) talks to a scripted
// transport; the client works in the board tree, where its relative paths
// (level file, log fallback) must stay.
#pragma once

#include <memory>

#include "board_fixture.h"
#include "board_workdir.h"
#include "scripted_transport.h"

namespace boardlink::testing {

class ScriptedClientTest : public emu::testing::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        board().mkdirs("/var/log/brivanta");
        work_ = std::make_unique<WorkInBoard>(board().root());
        client_ = std::make_unique<ScriptedClient>();
    }
    void TearDown() override {
        client_.reset();
        work_.reset();
        BoardTest::TearDown();
    }
    ScriptedClient& c() { return *client_; }

private:
    std::unique_ptr<WorkInBoard> work_;
    std::unique_ptr<ScriptedClient> client_;
};

}  // namespace boardlink::testing
