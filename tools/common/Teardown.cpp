/*
 * Keeps the encoder child's pid and the temporary file's native path in plain static storage, so
 * the signal handler can kill and unlink with raw system calls and then exit with 128 plus the
 * signal number. setTeardownFile() blocks every signal while it copies, so the handler never sees
 * a half-written path. leaveNow() does the same cleanup and exits with 1.
 */
#include "Teardown.h"

#include <QProcess>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace sonvera::tools {

namespace {
// A path that does not fit here together with its NUL is not recorded, so nothing is removed for
// it.
char g_file[4096] = {0};
volatile pid_t g_child = 0;

void cleanUp() {
    if (g_child > 0) {
        ::kill(g_child, SIGKILL);
    }
    if (g_file[0] != 0) {
        ::unlink(g_file);
    }
}

void onSignal(int sig) {
    cleanUp();
    ::_exit(128 + sig);
}
} // namespace

void prepareTeardown() {
    // open() takes the lowest free number, so each closed descriptor from 0 to 2 is filled in turn
    // by /dev/null.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) < 0) {
            ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        }
    }
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        ::sigaction(sig, &sa, nullptr);
    }
    ::signal(SIGPIPE, SIG_IGN);
}

void bindChildToTool(QProcess& process) {
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) {
            ::_exit(127); // the tool died before the watch was set
        }
        ::signal(SIGPIPE, SIG_DFL);
    });
}

void setTeardownChild(pid_t pid) {
    g_child = pid;
}

void setTeardownFile(const QByteArray& nativePath) {
    sigset_t all, old;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &old);
    if (static_cast<size_t>(nativePath.size()) < sizeof g_file) {
        std::memcpy(g_file, nativePath.constData(), nativePath.size() + 1);
    } else {
        g_file[0] = 0;
    }
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

void leaveNow() {
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, nullptr);
    cleanUp();
    ::_exit(1);
}

} // namespace sonvera::tools
