/*
 * Runs the program's window on SDL: it creates the window and GL context, connects audio, haptics
 * and URL opening to the platform's global services, and drives the frames. Each frame waits for
 * its slot, pumps events, ticks the current engine, renders the scene and swaps. Window and finger
 * coordinates are converted to drawable pixels with the origin at the bottom left before they
 * reach the event system. _screenSize is the size shared by input, rendering and screenshots, and
 * UpdateScreen keeps it current. Teardown releases the GL users before the context, and the
 * context before the window.
 */
#include "platform/sdl/SdlApp.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

#include "platform/Engine.h"
#include "platform/Errors.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/audio/AudioClip.h"
#include "platform/device/Application.h"
#include "platform/gl/Image.h"
#include "platform/scene3d/Camera.h"
#include "platform/sdl/SdlAudioBackend.h"
#include "platform/sdl/SdlHaptics.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Screen.h"

namespace platform::sdl {

namespace {

class SdlUrlOpener final : public UrlOpener {
public:
    bool Open(const std::string& url) override { return SDL_OpenURL(url.c_str()) == 0; }
};

// Returns null with no window left behind when either step fails, so the caller can try again with
// the other profile. The attributes have to be set before SDL_CreateWindow, and the reset drops
// those of an earlier attempt.
SDL_Window* CreateWindowWithContext(const WindowDef& def, bool gles, SDL_GLContext& context) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (def.hidden) flags |= SDL_WINDOW_HIDDEN;
    SDL_Window* window =
        SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, def.width, def.height, flags);
    if (!window) return nullptr;
    context = SDL_GL_CreateContext(window);
    if (!context) {
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return window;
}

#if defined(__SANITIZE_ADDRESS__)
// The leak checker runs at exit and reports the GL driver's own allocations under a wrong library
// name once the driver has been unloaded with the display; kept loaded, they are named after it
// and its suppression applies.
void KeepGlDriversLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            // RTLD_NOLOAD only finds a library that is already loaded, and RTLD_NODELETE then pins
            // it; returning 0 continues the walk to the next library.
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#else
void KeepGlDriversLoaded() {}
#endif

}  // namespace

// Both numbers must fill their side of the first x completely: "1280x720" gives (1280, 720), while
// "1280x720p", "1280x", "1x2x3" and "0x720" give nothing.
std::optional<glm::ivec2> ParseWindowSize(std::string_view text) {
    auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    int w = 0, h = 0;
    auto a = std::from_chars(text.data(), text.data() + x, w);
    auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    if (a.ec != std::errc() || a.ptr != text.data() + x || b.ec != std::errc() || b.ptr != text.data() + text.size())
        return std::nullopt;
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return std::nullopt;
    return glm::ivec2(w, h);
}

SdlApp::SdlApp(const WindowDef& def) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw InvalidOperationError(fmt::format("no video: {}", SDL_GetError()));
    _window = CreateWindowWithContext(def, false, _context);
    if (!_window) {
        // Copied at once, because the second attempt can overwrite SDL's error text and both
        // reasons go into the exception.
        std::string coreError = SDL_GetError();
        _window = CreateWindowWithContext(def, true, _context);
        if (!_window) {
            std::string esError = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            throw InvalidOperationError(fmt::format("no GL 3.3 core or GLES 3.0 context: {} / {}", coreError, esError));
        }
    }
    KeepGlDriversLoaded();
    _vsyncAllowed = def.vsync;
    // The subscriptions further down report only later changes, so the present settings are
    // applied by hand here.
    ApplySwapInterval(QualitySettings::vSyncCount());
    _pacer.SetTargetFrameRate(Application::targetFrameRate());
    try {
        _renderer = std::make_unique<gl::Renderer>(gl::DetectApi(), def.fontPattern);
        _scene = std::make_unique<gl::SceneRenderer>(*_renderer);
    } catch (...) {
        // A throwing constructor never reaches the destructor, so everything is undone here. The
        // scene renderer refers to the renderer and goes first, and both go while the context
        // still exists.
        _scene.reset();
        _renderer.reset();
        SDL_GL_DeleteContext(_context);
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw;
    }
    Debug::Log(fmt::format("window {}x{} with {} ({})", def.width, def.height, gl::ApiName(_renderer->api()),
                           reinterpret_cast<const char*>(glGetString(GL_RENDERER))));

    if (def.audio) {
        std::string error;
        // Missing audio is no reason to fail: the app logs a warning and runs on, and _hasAudio
        // stays unset so the destructor leaves the backend alone.
        if (auto backend = SdlAudioBackend::Open(&error)) {
            Audio::SetBackend(std::shared_ptr<audio::AudioBackend>(std::move(backend)));
            _hasAudio = true;
        } else {
            Debug::LogWarning(error + "; playing silently");
        }
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        // A non-null _haptics also records that the controller subsystem was started and must be
        // shut down again.
        _haptics = std::make_shared<SdlRumbleHaptics>();
        Haptics::SetCurrent(_haptics);
    }
    Application::SetUrlOpener(std::make_shared<SdlUrlOpener>());
    _settings.Add(QualitySettings::VSyncCountChanged().Subscribe([this](int count) { ApplySwapInterval(count); }));
    _settings.Add(Application::TargetFrameRateChanged().Subscribe([this](int fps) { _pacer.SetTargetFrameRate(fps); }));
    UpdateScreen();
    // Taken last, so the time spent starting up does not count in the first frame's delta.
    _lastCounter = SDL_GetPerformanceCounter();
}

SdlApp::~SdlApp() {
    // The callbacks capture `this`, so they are dropped before anything they use is destroyed.
    _settings.Clear();
    Application::SetUrlOpener(nullptr);
    if (_haptics) {
        Haptics::SetCurrent(nullptr);
        // Both references held through this class and Haptics are let go before the controller
        // subsystem shuts down.
        _haptics.reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    if (_hasAudio) Audio::SetBackend(std::make_shared<audio::RecordingAudioBackend>());
    // Destroying the renderers frees GL objects, which needs this context to be current.
    SDL_GL_MakeCurrent(_window, _context);
    _scene.reset();
    _renderer.reset();
    SDL_GL_DeleteContext(_context);
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 SdlApp::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
}

void SdlApp::ApplySwapInterval(int vSyncCount) {
    SDL_GL_MakeCurrent(_window, _context);
    // Negative counts become 0, because SDL reads an interval of -1 as a request for adaptive
    // sync.
    const int wanted = _vsyncAllowed ? std::max(vSyncCount, 0) : 0;
    // A driver that cannot synchronise leaves the interval at 0, and the pacer keeps the rate.
    if (SDL_GL_SetSwapInterval(wanted) != 0 && wanted > 0) SDL_GL_SetSwapInterval(0);
    // The value the driver really uses is read back, since WaitForFrameSlot relies on it to choose
    // between display and pacer.
    _swapInterval = SDL_GL_GetSwapInterval();
}

void SdlApp::WaitForFrameSlot() {
    if (_swapInterval > 0) return;  // the display paces
    const auto seconds = [] {
        return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    };
    const double now = seconds();
    const double start = _pacer.Reserve(now);
    // With now at 10.000 and a reserved start of 10.004, this sleeps for about 4 ms; a start
    // already past means no wait.
    if (start > now) std::this_thread::sleep_for(std::chrono::duration<double>(start - now));
}

void SdlApp::UpdateScreen() {
    glm::ivec2 size = drawableSize();
    // The screen settings go back to their defaults with each engine; a window that outlives one
    // sets them again.
    if (size == _screenSize && ui::Screen::width() == size.x && ui::Screen::height() == size.y) return;
    _screenSize = size;
    ui::Screen::SetSize(size.x, size.y);
    Camera::SetScreenSize(size.x, size.y);
    float dpi = 0;
    int display = SDL_GetWindowDisplayIndex(_window);
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || dpi <= 0) {
        int w = 0, h = 0;
        SDL_GetWindowSize(_window, &w, &h);
        // Without a usable display value, 96 is scaled by the pixel density: a drawable 1600 wide
        // in a window 800 wide gives 192.
        dpi = 96.0f * static_cast<float>(size.x) / static_cast<float>(std::max(w, 1));
    }
    ui::Screen::SetDpi(dpi);
}

glm::vec2 SdlApp::ToScreen(float windowX, float windowY) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    glm::vec2 scale(static_cast<float>(_screenSize.x) / static_cast<float>(std::max(w, 1)),
                    static_cast<float>(_screenSize.y) / static_cast<float>(std::max(h, 1)));
    // SDL counts y downwards from the top. In an 800x600 window with a 1600x1200 drawable, the
    // point (100, 50) becomes (200, 1100).
    return {windowX * scale.x, static_cast<float>(_screenSize.y) - windowY * scale.y};
}

void SdlApp::HandleEvent(const SDL_Event& e) {
    auto& events = ui::EventSystem::Current();
    switch (e.type) {
        case SDL_QUIT: _quit = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                UpdateScreen();
            break;
        case SDL_KEYDOWN:
            // Key repeats are skipped, so holding the key down fires _onBack once.
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
                _backPressed = true;
                Input::PressKey(Input::KeyCode::Escape);
                _onBack.Fire();
            }
            break;
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                Input::ReleaseKey(Input::KeyCode::Escape);
            break;
        // Touches also arrive as synthesised mouse events; those are left to the finger events.
        case SDL_MOUSEBUTTONDOWN:
            // The mouse is pointer 0. _mouseDown pairs each press with one release and lets motion
            // through only while the button is held.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !_mouseDown) {
                _mouseDown = true;
                events.PointerDown(0, ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && _mouseDown)
                events.PointerMove(0, ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && _mouseDown) {
                _mouseDown = false;
                events.PointerUp(0, ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions arrive as fractions of the window, so they scale straight to
            // pixels: y = 0.25 on a height of 1200 becomes 900 from the bottom.
            glm::vec2 p(e.tfinger.x * static_cast<float>(_screenSize.x),
                        (1.0f - e.tfinger.y) * static_cast<float>(_screenSize.y));
            int id = _fingers.Pointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN, _mouseDown);
            // A negative id means this finger has no pointer, and its event is dropped.
            if (id < 0) break;
            if (e.type == SDL_FINGERDOWN) events.PointerDown(id, p);
            if (e.type == SDL_FINGERMOTION) events.PointerMove(id, p);
            if (e.type == SDL_FINGERUP) {
                events.PointerUp(id, p);
                // The mapping ends only after PointerUp has used the id.
                _fingers.End(e.tfinger.fingerId);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
            if (_haptics) _haptics->OnDeviceEvent(e);
            break;
        default: break;
    }
}

void SdlApp::PumpEvents() {
    // Cleared before polling, so the flag covers only the back presses of the latest pump.
    _backPressed = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    // Runs even without a window event, which restores the screen settings after a new engine has
    // reset them.
    UpdateScreen();
}

bool SdlApp::Frame() {
    // Waiting comes before measuring, so the sleep is part of the delta and game time keeps up
    // with real time.
    WaitForFrameSlot();
    Uint64 now = SDL_GetPerformanceCounter();
    double seconds = static_cast<double>(now - _lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
    // After a long stall, say 3 s in the background, the game advances by 0.25 s only.
    return Frame(static_cast<float>(std::clamp(seconds, 0.0, 0.25)));
}

// Events come before the tick, so input acts in the same frame, and drawing follows so it shows
// the result. Without an engine the window still answers and redraws. A quit request is reported
// after this frame has been drawn.
bool SdlApp::Frame(float deltaSeconds) {
    // Stamped here as well, so a timed Frame() after a call with a fixed delta measures from this
    // frame.
    _lastCounter = SDL_GetPerformanceCounter();
    SDL_GL_MakeCurrent(_window, _context);
    PumpEvents();
    if (Engine::HasCurrent()) {
        Engine::Current().Tick(deltaSeconds);
        if (Engine::Current().IsQuitting()) _quit = true;
    }
    _scene->Render(_screenSize);
    SDL_GL_SwapWindow(_window);
    return !_quit;
}

void SdlApp::Resize(int width, int height) {
    SDL_SetWindowSize(_window, std::max(width, 1), std::max(height, 1));
    // Applied at once, so callers see the new size without waiting for the next event pump.
    UpdateScreen();
}

void SdlApp::Screenshot(const std::string& path) {
    SDL_GL_MakeCurrent(_window, _context);
    // The scene is drawn a second time into an off-screen target, without ticking the engine or
    // swapping the window. The pixels are read while `target` still exists.
    gl::RenderTarget target({_screenSize.x, _screenSize.y, 1, true, true});
    _scene->Render(_screenSize, &target);
    gl::WritePng(path, gl::ReadPixels(target.resolvedFramebuffer(), _screenSize.x, _screenSize.y));
    const gl::FrameStats& stats = _renderer->stats();
    Debug::Log(fmt::format("screenshot {} ({}x{}): {} draw calls, {} instances, {} triangles", path, _screenSize.x,
                           _screenSize.y, stats.drawCalls, stats.instances, stats.triangles));
}

}  // namespace platform::sdl
