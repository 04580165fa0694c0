#pragma once
// An X display for tests and benchmarks that draw: the one in DISPLAY, or an Xvfb this process
// starts on a free display number and stops at exit. XDisplay::Ensure() is false when neither works.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testsupport {

class XDisplay {
public:
    // True when a display is usable (existing or started).
    static bool Ensure() {
        static XDisplay instance;
        return instance._ok;
    }
    ~XDisplay() {
        if (_xvfb > 0) {
            kill(_xvfb, SIGTERM);
            waitpid(_xvfb, nullptr, 0);
        }
    }

private:
    XDisplay() {
        const char* existing = std::getenv("DISPLAY");
        if (existing && *existing) {
            _ok = true;
            return;
        }
        // Xvfb picks a free display itself and reports it on a pipe, so parallel test processes
        // never race for the same number.
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            std::freopen("/dev/null", "w", stderr);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr);
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return;
        }
        std::string number;
        pollfd readable{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&readable, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            return;
        }
        _xvfb = pid;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        _ok = true;
    }
    bool _ok = false;
    pid_t _xvfb = -1;
};

}  // namespace testsupport
