// Test support: a ModelInfo built on an emulated board of a model profile.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "config/log.h"
#include "emu/dmi.h"
#include "emu_profiles/model_profiles.h"
#include "model_info/model_info.h"
#include "util/board_log_level.h"

namespace boardmgr_test {

// A board of a model profile; edit it, then identify() builds the ModelInfo.
class ModelBoard {
public:
    explicit ModelBoard(int model) : ModelBoard(emu_models::profileName(model)) {}
    // libboardio is linked in at its first level (debug lines kept), so
    // libboardmgr builds every line too.
    explicit ModelBoard(const std::string& profile) : board_(profile) {
        boardio::ResetLoggerForTesting();
        UTIL::SetDebugLinesKeptForTesting(1);
    }

    const emu::Board& board() const { return board_.board(); }
    void setBoardName(const std::string& name) const { board().writeFile("/sys/class/dmi/id/board_name", name); }
    void setOemRecord(const std::string& record) const { emu::setDmiOemString(board(), 8, record); }
    void removeOemRecord() const { emu::removeDmiOemString(board(), 8); }

    ModelInfo& identify() {
        info_ = std::make_unique<ModelInfo>();
        return *info_;
    }

    // The modules modprobe was asked for, in order.
    std::vector<std::string> modprobes() const {
        std::vector<std::string> out;
        for (const auto& call : board().toolCalls())
            if (!call.empty() && call[0] == "modprobe" && call.size() == 2) out.push_back(call[1]);
        return out;
    }

    std::string log() const {
        boardio::FlushLog();
        return board().readFile("/var/log/brivanta/log.txt").value_or("");
    }
    bool logged(const std::string& text) const { return log().find(text) != std::string::npos; }

private:
    emu::testing::ScopedBoard board_;
    std::unique_ptr<ModelInfo> info_;
};

}  // namespace boardmgr_test
