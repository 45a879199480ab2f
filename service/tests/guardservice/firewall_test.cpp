// The firewall step: the program directory's script, run by its absolute
// path only when nobody but root can change it; and the real script in a
// network namespace of the test's own.
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "WDTMain.h"
#include "emu/firewall.h"
#include "guardservice_test_support.h"

namespace gstest {
namespace {

namespace fs = std::filesystem;

class FirewallStep : public emu::testing::BoardTest {
protected:
    std::string profile() const override { return "failover"; }
    void SetUp() override {
        BoardTest::SetUp();
        installProgramFolder(board());
        setBiosVersion(board(), "KYBM4.0.02");
    }
    std::string script() const { return programDir() + "/firewall.sh"; }
    std::string treeScript() const { return board().root() + script(); }
};

TEST_F(FirewallStep, RunsTheScriptByItsAbsolutePathAndLogsItsOutput) {
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));
    EXPECT_EQ(emu::firewall::calls(board()), std::vector<std::string>{script()});
    bool found = false;
    for (const auto& line : serviceLog(board()))
        found |= line.level == "Info" && line.text.rfind(std::string("Firewall ") + emu::firewall::kAnswer, 0) == 0;
    EXPECT_TRUE(found);
    service.signal(SIGTERM);
    EXPECT_EQ(service.wait(), 0);
}

TEST_F(FirewallStep, AScriptOthersCanChangeIsNotRun) {
    ::chmod(treeScript().c_str(), 0664);
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));
    EXPECT_TRUE(emu::firewall::calls(board()).empty());
    EXPECT_TRUE(logged(board(), "Firewall script " + script() + " not run: writable by group or others", "Critical"));
    service.signal(SIGTERM);
    EXPECT_EQ(service.wait(), 0);
}

// What makes the script trusted, case by case.
TEST_F(FirewallStep, TrustTable) {
    struct Row {
        const char* name;
        std::function<void()> prepare;
        bool trusted;
        const char* why;
    };
    const std::string path = treeScript();
    const std::vector<Row> rows = {
        {"root's, 0644", [&] { ::chmod(path.c_str(), 0644); }, true, ""},
        {"root's, 0755", [&] { ::chmod(path.c_str(), 0755); }, true, ""},
        {"group may write", [&] { ::chmod(path.c_str(), 0664); }, false, "writable by group or others"},
        {"others may write", [&] { ::chmod(path.c_str(), 0646); }, false, "writable by group or others"},
        {"another owner",
         [&] {
             ::chmod(path.c_str(), 0644);
             ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
         },
         false, "not owned by root"},
        {"a link to a trusted file",
         [&] {
             fs::remove(path);
             board().writeFile(programDir() + "/real.sh", "#!/bin/sh\n", 0755);
             fs::create_symlink("real.sh", path);
         },
         false, "not a regular file"},
        {"missing", [&] { fs::remove(path); }, false, "missing"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(path);
        emu::firewall::placeScript(board(), programDir());
        row.prepare();
        QString why;
        EXPECT_EQ(src::WDTMain::firewallScriptTrusted(script(), why), row.trusted);
        EXPECT_EQ(why.toStdString(), row.why);
    }
}

// --- the real script, never on this machine's firewall: each case runs in
// a child that makes a network namespace of its own and checks it is in
// it before anything else.

struct Outcome {
    int status = -1;
    std::string output;
};

// What a child wrote to the pipe it shares with us until it closed it,
// and how it ended.
Outcome outcomeOf(pid_t pid, int readEnd) {
    Outcome out;
    char buf[4096];
    for (ssize_t n; (n = ::read(readEnd, buf, sizeof buf)) > 0;) out.output.append(buf, static_cast<size_t>(n));
    ::close(readEnd);
    int st = 0;
    ::waitpid(pid, &st, 0);
    out.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

// Runs argv in the calling process's namespaces; its output and status.
Outcome runTool(const std::vector<std::string>& argv) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    return outcomeOf(pid, fds[0]);
}

ino_t netNamespace() {
    struct stat st {};
    return ::stat("/proc/self/ns/net", &st) == 0 ? st.st_ino : 0;
}

// In a child: a new network namespace, `setup` (nft commands), the script
// twice, then the rule set. The rule set comes back through a pipe; an
// empty answer with status 99 means the namespace could not be made.
Outcome scriptTwiceInOwnNamespace(const std::vector<std::vector<std::string>>& setup) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const ino_t outside = netNamespace();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (::unshare(CLONE_NEWNET) != 0 || outside == 0 || netNamespace() == outside) ::_exit(99);
        std::string report;
        for (const auto& cmd : setup) {
            auto r = runTool(cmd);
            if (r.status != 0) report += "setup failed: " + r.output;
        }
        for (int i = 0; i < 2; ++i) {
            auto r = runTool({"/bin/sh", FIREWALL_SCRIPT});
            report += "run " + std::to_string(i) + " exit " + std::to_string(r.status) + ": " + r.output;
        }
        report += "----\n" + runTool({"/usr/sbin/nft", "list", "ruleset"}).output;
        [[maybe_unused]] ssize_t n = ::write(fds[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    return outcomeOf(pid, fds[0]);
}

int count(const std::string& text, const std::string& pattern) {
    const std::regex re(pattern);
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

TEST(FirewallScript, TwoRunsLeaveOneRunsRules) {
    ASSERT_TRUE(fs::exists("/usr/sbin/nft")) << "nft is installed by scripts/install-deps.sh";
    const Outcome out = scriptTwiceInOwnNamespace({});
    ASSERT_EQ(out.status, 0) << "no namespace of the test's own";
    EXPECT_EQ(count(out.output, "exit 0: inbound UDP 9083, 9088, 45454 open"), 2) << out.output;
    const std::string rules = out.output.substr(out.output.find("----"));
    EXPECT_EQ(count(rules, "table inet guardservice"), 1) << rules;
    EXPECT_EQ(count(rules, "udp dport \\{ 9083, 9088, 45454 \\} accept"), 1) << rules;
}

// A firewall already there: its rules and its drop policy stay, our rule
// goes into its input chain once.
TEST(FirewallScript, KeepsAnExistingFirewallAndItsPolicy) {
    const std::string nft = "/usr/sbin/nft";
    const Outcome out = scriptTwiceInOwnNamespace({
        {nft, "add", "table", "inet", "filter"},
        {nft, "add", "chain", "inet", "filter", "input", "{ type filter hook input priority 0; policy drop; }"},
        {nft, "add", "rule", "inet", "filter", "input", "tcp", "dport", "22", "accept"},
    });
    ASSERT_EQ(out.status, 0) << "no namespace of the test's own";
    const std::string rules = out.output.substr(out.output.find("----"));
    EXPECT_EQ(out.output.find("setup failed"), std::string::npos) << out.output;
    EXPECT_EQ(count(rules, "policy drop"), 1) << rules;
    EXPECT_EQ(count(rules, "tcp dport 22 accept"), 1) << rules;
    EXPECT_EQ(count(rules, "comment \"guardservice\""), 1) << rules;
    EXPECT_EQ(count(rules, "table inet guardservice"), 1) << rules;
}

}  // namespace
}  // namespace gstest
