#pragma once
// Test support: an X display (the one in DISPLAY, or an Xvfb this process starts on a free
// display number and stops at exit) and a hidden SDL window with a GL context for GL tests.
// Tests call GlTestContext::Acquire() and GTEST_SKIP when it returns null.
#include <SDL.h>
#include <signal.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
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

class GlTestContext {
public:
    enum class Flavour { Core33, Es30 };

    // A current context of `flavour`, shared by the tests of this process; null when none can be made.
    static GlTestContext* Acquire(Flavour flavour = Flavour::Core33) {
        // The display first, so it outlives the contexts at exit.
        if (!XDisplay::Ensure()) return nullptr;
        static std::unique_ptr<GlTestContext> contexts[2];
        static bool tried[2] = {false, false};
        auto i = static_cast<std::size_t>(flavour);
        if (!tried[i]) {
            tried[i] = true;
            auto context = std::unique_ptr<GlTestContext>(new GlTestContext(flavour));
            if (context->_context) contexts[i] = std::move(context);
        }
        if (contexts[i]) SDL_GL_MakeCurrent(contexts[i]->_window, contexts[i]->_context);
        return contexts[i].get();
    }
    ~GlTestContext() {
        if (_context) SDL_GL_DeleteContext(_context);
        if (_window) SDL_DestroyWindow(_window);
    }
    SDL_Window* window() const { return _window; }

private:
    explicit GlTestContext(Flavour flavour) {
        if (!XDisplay::Ensure()) return;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_ResetAttributes();
        if (flavour == Flavour::Core33) {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        } else {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        }
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        _window = SDL_CreateWindow("gl test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!_window) return;
        _context = SDL_GL_CreateContext(_window);
    }
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
};

}  // namespace testsupport
