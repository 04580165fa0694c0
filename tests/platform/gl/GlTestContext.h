#pragma once
// Test support: a hidden SDL window with a GL context for GL tests, on the display of
// support/XDisplay.h.
// Tests call GlTestContext::Acquire() and GTEST_SKIP when it returns null.
#include <SDL.h>

#include <memory>

#include "support/XDisplay.h"

namespace testsupport {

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
