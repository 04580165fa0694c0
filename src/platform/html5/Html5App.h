#pragma once
// Html5App: the game in a browser page. Creates a WebGL2 context on the page's canvas, the GL
// renderer and the scene renderer, and installs the browser backends: Web Audio through OpenAL
// (silent when the browser gives none), navigator.vibrate as haptics, window.open / mraid.open for
// addresses; web requests use emscripten_fetch and the store window.localStorage on their own.
// Frame() does one displayed frame and returns; the page's animation callback
// (emscripten_set_main_loop) calls it again. Nothing here blocks.
//   Input: the main mouse button is pointer 0 (a single touch: moving while pressed drags, a
//   release anywhere in the window ends it); touches get the lowest free pointer ids; both go to
//   ui::EventSystem in screen pixels (origin bottom-left). Escape fires OnBack(). Losing the
//   window's focus cancels every pointer. Any press also lets the browser start the audio.
//   Screen: the drawable size is the canvas's CSS size times devicePixelRatio (the canvas's
//   backing store follows it); the density is 96 dpi times devicePixelRatio.
//   Pace: animation frames follow the display; FrameDue() skips those that come before
//   Application::targetFrameRate's next frame (applied whenever it changes), so a target of 30
//   runs every other frame of a 60 Hz display. Vertical sync cannot be turned off in a page.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/FramePacer.h"
#include "platform/Reactive.h"
#include "platform/gl/Renderer.h"
#include "platform/gl/SceneRenderer.h"
#include "platform/ui/TouchPointers.h"

namespace platform::html5 {

class WebHaptics;

struct CanvasDef {
    std::string canvas = "#canvas";  // CSS selector of the canvas element
    bool audio = true;               // open the audio output
    std::string fontPattern = "DejaVu Sans:bold";
};

class Html5App {
public:
    // Throws InvalidOperationError("WebGL2 is not available") when the canvas gives no context.
    explicit Html5App(const CanvasDef& def = {});
    ~Html5App();
    Html5App(const Html5App&) = delete;
    Html5App& operator=(const Html5App&) = delete;

    // Whether the animation frame offered now runs a frame at the target frame rate; the page's
    // callback calls Frame() only when it does.
    bool FrameDue();
    const FramePacer& pacer() const { return _pacer; }

    // One frame: the engine's tick by the real time since the last frame (clamped to 0.25 s) and
    // drawing. False once the engine quits.
    bool Frame();
    // The same with a fixed frame time.
    bool Frame(float deltaSeconds);

    Signal<>& OnBack() { return _onBack; }
    // True when the back key was pressed since the frame before the last Frame.
    bool backPressed() const { return _backPressed; }
    bool quitRequested() const { return _quit; }

    glm::ivec2 drawableSize() const { return _screenSize; }
    gl::Renderer& renderer() { return *_renderer; }
    gl::SceneRenderer& sceneRenderer() { return *_scene; }
    // Whether Web Audio output is in use (false: silent).
    bool hasAudio() const { return _hasAudio; }

    // Input from the page's event callbacks (public for the callbacks only).
    void OnMouse(int eventType, int button, double clientX, double clientY);
    void OnTouch(int eventType, int id, double clientX, double clientY);
    void OnBackKey(bool down, bool repeat);
    void OnFocusLost();

private:
    void UpdateScreen();
    glm::vec2 ToScreen(double clientX, double clientY) const;

    CanvasDef _def;
    int _context = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    std::unique_ptr<gl::Renderer> _renderer;
    std::unique_ptr<gl::SceneRenderer> _scene;
    Signal<> _onBack;
    bool _backPressed = false;
    bool _backPending = false;
    bool _quit = false;
    bool _mouseDown = false;
    bool _hasAudio = false;
    double _lastMs = 0;
    glm::ivec2 _screenSize{0, 0};
    ui::TouchPointers _touches;  // by touch identifier
    std::shared_ptr<WebHaptics> _haptics;
    FramePacer _pacer;
    DisposableBag _settings;
};

}  // namespace platform::html5
