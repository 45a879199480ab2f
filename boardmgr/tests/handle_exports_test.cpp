// libboardmgr.so offers the handle interface and nothing else, and a C
// program can use it.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "handle_names.h"
#include "manager_test_support.h"
#include "platform/process.h"

namespace {

TEST(BoardmgrSharedLibrary, ExportsExactlyTheHandleInterface) {
    std::set<std::string> expected = {"CreateTeskCHwIoManagerClass", "DisposeTeskCHwIoMgrClass"};
    for (auto name : boardmgr_test::kHandleFunctions) expected.emplace(name);
    ASSERT_EQ(expected.size(), 62u);
    auto r = platform::spawnAndCapture({"nm", "-D", "--defined-only", BOARDMGR_SO}, {});
    ASSERT_TRUE(r.ok()) << r.errorOutput;
    std::set<std::string> functions, others;
    std::istringstream in(r.output);
    std::string address, type, name;
    while (in >> address >> type >> name) (type == "T" ? functions : others).insert(name);
    EXPECT_EQ(functions, expected);
    EXPECT_TRUE(others.empty()) << "also exported: " << *others.begin();
}

// The C program runs on this test's board (it inherits the board's
// variable, so libboardio.so's load-time reads stay in the tree).
TEST(BoardmgrSharedLibrary, ACProgramUsesTheHandleInterface) {
    boardmgr_test::ManagerBoard b(28);
    auto r = platform::spawnAndCapture({BOARDMGR_C_CLIENT}, {});
    ASSERT_TRUE(r.ok()) << r.output << r.errorOutput;
    EXPECT_EQ(r.output, "null=0 handle=1 supported=1 product=2\n");
    EXPECT_TRUE(b.board().violations().empty());
}

}  // namespace
