#include "store_test_support.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "common/program_directory.h"
#include "common/schema_check.h"
#include "common/settings_file.h"
#include "program_folder.h"

namespace storetest {
namespace {

namespace fs = std::filesystem;

std::string programDir() { return common::programDirectory().toStdString(); }

}  // namespace

// The desktop operator is in the desktop group, which may write the shared
// advanced settings and open their lock file.
AsDesktopUser::AsDesktopUser() {
    saved_.resize(static_cast<size_t>(::getgroups(0, nullptr)));
    saved_.resize(static_cast<size_t>(::getgroups(static_cast<int>(saved_.size()), saved_.data())));
    const gid_t desktopGroup = common::desktopGroup();
    if (::setgroups(1, &desktopGroup) != 0 || ::setresgid(-1, kDesktopGid, -1) != 0 ||
        ::setresuid(-1, kDesktopUid, -1) != 0)
        ADD_FAILURE() << "cannot become uid " << kDesktopUid;
}

AsDesktopUser::~AsDesktopUser() {
    if (::setresuid(-1, 0, -1) != 0 || ::setresgid(-1, 0, -1) != 0 || ::setgroups(saved_.size(), saved_.data()) != 0)
        std::abort();
}

void StoreTest::SetUp() {
    BoardTest::SetUp();
    panelapp::emulated::placeProgramFolder(board(), kDesktopUid, kDesktopGid);
    // The log folder as the service leaves it, open to every user.
    board().mkdirs(programDir() + "/logs");
    fs::permissions(board().root() + programDir() + "/logs", fs::perms(01777));
    emu::testing::openTreeToOtherUsers(board().root());
    qttest::CaughtMessages::start();
}

void StoreTest::TearDown() {
    qttest::CaughtMessages::stop();
    BoardTest::TearDown();
}

std::string StoreTest::working(const std::string& name) { return programDir() + "/" + name; }
std::string StoreTest::config(const std::string& name) { return programDir() + "/config/" + name; }

void StoreTest::put(const std::string& name, const std::string& text, uid_t owner, mode_t mode) const {
    board().writeFile(working(name), text, mode);
    const std::string file = board().root() + working(name);
    ::chmod(file.c_str(), mode);
    if (::chown(file.c_str(), owner, owner) != 0) ADD_FAILURE() << "chown " << file;
}

std::optional<std::string> StoreTest::read(const std::string& name) const { return board().readFile(working(name)); }
std::string StoreTest::configText(const std::string& name) const {
    return board().readFile(config(name)).value_or("");
}

struct stat StoreTest::statOf(const std::string& hostPath) const {
    struct stat st {};
    ::stat((board().root() + hostPath).c_str(), &st);
    return st;
}

void StoreTest::giveFolderToDesktopUser() const {
    if (::chown((board().root() + programDir()).c_str(), kDesktopUid, kDesktopGid) != 0) ADD_FAILURE() << "chown";
}

int StoreTest::reboots() const {
    int n = 0;
    for (const auto& call : board().toolCalls())
        if (call == std::vector<std::string>{"shutdown", "-r", "+1"}) ++n;
    return n;
}

bool StoreTest::passesSchema(const std::string& schemaName, const std::string& text) const {
    return common::checkAgainstSchema(QString::fromStdString(config(schemaName)), QByteArray::fromStdString(text)) ==
           common::SchemaVerdict::Valid;
}

}  // namespace storetest
