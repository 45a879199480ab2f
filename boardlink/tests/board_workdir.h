// A client works in the board tree: its level file "./config.xml" and its
// fallback log "logs/" are relative to the working directory, and on the
// emulated board relative paths must stay in the tree as absolute ones do.
#pragma once

#include <filesystem>
#include <string>

namespace boardlink::testing {

// Makes <tree>/work the working directory while it lives.
class WorkInBoard {
public:
    explicit WorkInBoard(const std::string& treeRoot)
        : previous_(std::filesystem::current_path()), dir_(treeRoot + "/work") {
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    ~WorkInBoard() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
    }
    WorkInBoard(const WorkInBoard&) = delete;
    WorkInBoard& operator=(const WorkInBoard&) = delete;
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path dir_;
};

}  // namespace boardlink::testing
