#pragma once
// SdlApp: the desktop window. Opens an SDL2 window with a GL 3.3 core context (GLES 3.0 where
// that is what the system has), the GL renderer and the scene renderer, and installs the desktop
// backends: SDL_mixer audio (silent when there is no device), controller rumble as haptics, and
// the system browser for addresses. Frame() does one displayed frame and returns; the caller's
// loop (or the browser's animation callback) calls it again. Nothing here owns the thread.
//   Input: the left mouse button is pointer 0 (a single touch); real touches get the lowest free
//   pointer ids; both go to ui::EventSystem in screen pixels (origin bottom-left). Escape and the
//   Android back key fire OnBack().
//   Screen: ui::Screen and the cameras' screen size follow the window's drawable size; the
//   density comes from the display's dpi.
//   Pace: the swap interval follows QualitySettings::vSyncCount and the frame rate
//   Application::targetFrameRate, both applied whenever they change. With vertical sync the
//   display paces the frames; without it, Frame() sleeps until the target's next frame is due
//   (it never spins). Frame(deltaSeconds), for scripted runs, is never paced.
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/FramePacer.h"
#include "platform/Reactive.h"
#include "platform/gl/Renderer.h"
#include "platform/gl/SceneRenderer.h"
#include "platform/ui/TouchPointers.h"

namespace platform::sdl {

class SdlRumbleHaptics;

struct WindowDef {
    int width = 540;  // pixels (window points)
    int height = 960;
    std::string title = "hypercasual";
    bool resizable = true;
    bool vsync = true;    // false: never synchronise with the display, whatever vSyncCount says
    bool hidden = false;  // for screenshots and tests
    bool audio = true;    // open the audio device
    std::string fontPattern = "DejaVu Sans:bold";
};

// "540x960" -> (540, 960); nothing for malformed or non-positive sizes.
std::optional<glm::ivec2> ParseWindowSize(std::string_view text);

class SdlApp {
public:
    // Throws InvalidOperationError with one clear line when there is no video or GL context.
    explicit SdlApp(const WindowDef& def = {});
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    // One frame: waits for its slot at the target frame rate (without vertical sync), then events,
    // the engine's tick by the real time since the last frame (clamped to 0.25 s), drawing and the
    // buffer swap. False once the window was closed or the engine quits.
    bool Frame();
    // The same with a fixed frame time (scripted runs and screenshots at a game time).
    bool Frame(float deltaSeconds);

    // Draws the current scene off-screen at the drawable size and writes it as a PNG.
    void Screenshot(const std::string& path);
    // Asks for a new window size in window points, as a player dragging its edge would; the
    // screen follows once the window has it.
    void Resize(int width, int height);

    Signal<>& OnBack() { return _onBack; }
    // True when the back key was pressed during the last Frame.
    bool backPressed() const { return _backPressed; }
    bool quitRequested() const { return _quit; }

    glm::ivec2 drawableSize() const;
    gl::GlApi api() const { return _renderer->api(); }
    gl::Renderer& renderer() { return *_renderer; }
    gl::SceneRenderer& sceneRenderer() { return *_scene; }
    SDL_Window* window() const { return _window; }
    // Whether SDL_mixer output is in use (false: silent).
    bool hasAudio() const { return _hasAudio; }
    // The pace in force: the target frame rate the loop keeps, and the swap interval the context
    // was given (0: no vertical sync).
    const FramePacer& pacer() const { return _pacer; }
    int swapInterval() const { return _swapInterval; }

private:
    void PumpEvents();
    void HandleEvent(const SDL_Event& event);
    void UpdateScreen();
    void ApplySwapInterval(int vSyncCount);
    void WaitForFrameSlot();
    glm::vec2 ToScreen(float windowX, float windowY) const;

    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    std::unique_ptr<gl::Renderer> _renderer;
    std::unique_ptr<gl::SceneRenderer> _scene;
    Signal<> _onBack;
    bool _backPressed = false;
    bool _quit = false;
    bool _mouseDown = false;
    bool _hasAudio = false;
    Uint64 _lastCounter = 0;
    glm::ivec2 _screenSize{0, 0};
    ui::TouchPointers _fingers;
    std::shared_ptr<SdlRumbleHaptics> _haptics;
    bool _vsyncAllowed = true;
    int _swapInterval = 0;
    FramePacer _pacer;
    DisposableBag _settings;
};

}  // namespace platform::sdl
