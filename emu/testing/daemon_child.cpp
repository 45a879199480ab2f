/*
 * Forks a child that is killed when its parent ends, redirects its output and replaces it with the
 * program.
 */
#include "daemon_child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace emu::testing {

pid_t startDaemonChild(const std::string& program, const std::string& stderrFile,
                       const std::function<bool()>& prepare) {
    const pid_t pid = ::fork();
    // Returns in the parent, and also when fork failed with -1.
    if (pid != 0) return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Runs before the redirection, so anything it prints still reaches the test's output.
    if (prepare && !prepare()) ::_exit(126);
    const int out = ::open("/dev/null", O_WRONLY);
    const int err = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
}

}  // namespace emu::testing
