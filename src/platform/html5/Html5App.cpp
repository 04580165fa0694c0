/*
 * Runs the game inside a browser canvas. The constructor makes the WebGL2 context, then the
 * renderers that need it, then the audio, haptics and link backends, and registers the event
 * callbacks after them, once everything they reach exists. Between frames the callbacks turn mouse
 * and touch events into pointer events for the EventSystem, and Escape into key presses for Input.
 * Frame then takes over a pending back press, matches the drawable size to the canvas, ticks the
 * engine and renders the scene. _mouseDown and _touches together settle whether mouse or touch
 * holds pointer 0.
 */
#include "platform/html5/Html5App.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Engine.h"
#include "platform/Errors.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/audio/AudioClip.h"
#include "platform/device/Application.h"
#include "platform/gl/Gl.h"
#include "platform/html5/OpenAlAudioBackend.h"
#include "platform/html5/WebDevice.h"
#include "platform/scene3d/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Screen.h"

// The canvas's rectangle in CSS pixels: left, top, width, height.
EM_JS(void, hc_canvas_rect, (const char* selector, double* out), {
    var canvas = document.querySelector(UTF8ToString(selector));
    var rect = canvas ? canvas.getBoundingClientRect() : {left : 0, top : 0, width : 1, height : 1};
    HEAPF64[(out >> 3) + 0] = rect.left;
    HEAPF64[(out >> 3) + 1] = rect.top;
    HEAPF64[(out >> 3) + 2] = rect.width;
    HEAPF64[(out >> 3) + 3] = rect.height;
});

namespace platform::html5 {
namespace {

constexpr int kMouseDown = EMSCRIPTEN_EVENT_MOUSEDOWN;
constexpr int kMouseMove = EMSCRIPTEN_EVENT_MOUSEMOVE;
constexpr int kMouseUp = EMSCRIPTEN_EVENT_MOUSEUP;

EM_BOOL MouseCallback(int eventType, const EmscriptenMouseEvent* e, void* app) {
    static_cast<Html5App*>(app)->OnMouse(eventType, e->button, static_cast<double>(e->clientX),
                                         static_cast<double>(e->clientY));
    return eventType == kMouseDown ? EM_TRUE : EM_FALSE;  // no text selection or drag of the canvas
}

EM_BOOL TouchCallback(int eventType, const EmscriptenTouchEvent* e, void* app) {
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list also holds fingers that this event isn't about. Without the test, lifting one
        // of two fingers would send an end for the one still down as well.
        if (!t.isChanged) continue;
        static_cast<Html5App*>(app)->OnTouch(eventType, static_cast<int>(t.identifier), static_cast<double>(t.clientX),
                                             static_cast<double>(t.clientY));
    }
    return EM_TRUE;  // no scrolling, zooming or emulated mouse events
}

EM_BOOL KeyCallback(int eventType, const EmscriptenKeyboardEvent* e, void* app) {
    // Other keys return EM_FALSE, which leaves their normal browser behaviour alone.
    if (std::string_view(e->key) != "Escape") return EM_FALSE;
    static_cast<Html5App*>(app)->OnBackKey(eventType == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat != 0);
    return EM_TRUE;
}

EM_BOOL BlurCallback(int, const EmscriptenFocusEvent*, void* app) {
    static_cast<Html5App*>(app)->OnFocusLost();
    return EM_FALSE;
}

}  // namespace

Html5App::Html5App(const CanvasDef& def) : _def(def) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    // Single-sampled like the desktop window: GLES 3 refuses blits from a render target into a
    // multisampled default framebuffer.
    attributes.antialias = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(_def.canvas.c_str(), &attributes);
    if (context <= 0) throw InvalidOperationError("WebGL2 is not available");
    _context = static_cast<int>(context);
    emscripten_webgl_make_context_current(context);
    UpdateScreen();
    // When a constructor throws, the destructor doesn't run, so the context has to be destroyed
    // here. The renderers go first, while their context is still current, and the scene renderer
    // goes before the renderer it was built on.
    try {
        _renderer = std::make_unique<gl::Renderer>(gl::DetectApi(), _def.fontPattern);
        _scene = std::make_unique<gl::SceneRenderer>(*_renderer);
    } catch (...) {
        _scene.reset();
        _renderer.reset();
        emscripten_webgl_destroy_context(context);
        throw;
    }
    Debug::Log(fmt::format("canvas {}x{} with {} ({})", _screenSize.x, _screenSize.y, gl::ApiName(_renderer->api()),
                           reinterpret_cast<const char*>(glGetString(GL_RENDERER))));

    // Missing audio isn't fatal: the silent backend takes over, and hasAudio() stays false.
    if (_def.audio) {
        std::string error;
        if (auto backend = OpenAlAudioBackend::Open(&error)) {
            Audio::SetBackend(std::shared_ptr<audio::AudioBackend>(std::move(backend)));
            _hasAudio = true;
        } else {
            Audio::SetBackend(std::make_shared<SilentAudioBackend>());
            Debug::LogWarning(fmt::format("audio unavailable: {} (playing without sound)", error));
        }
    }
    _haptics = std::make_shared<WebHaptics>();
    Haptics::SetCurrent(_haptics);
    Application::SetUrlOpener(std::make_shared<WebUrlOpener>());

    const char* canvas = _def.canvas.c_str();
    emscripten_set_mousedown_callback(canvas, this, EM_TRUE, MouseCallback);
    // Moves and releases anywhere in the window, so a drag that leaves the canvas still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, MouseCallback);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, MouseCallback);
    emscripten_set_touchstart_callback(canvas, this, EM_TRUE, TouchCallback);
    emscripten_set_touchmove_callback(canvas, this, EM_TRUE, TouchCallback);
    emscripten_set_touchend_callback(canvas, this, EM_TRUE, TouchCallback);
    emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, TouchCallback);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, KeyCallback);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, KeyCallback);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, BlurCallback);
    _pacer.SetTargetFrameRate(Application::targetFrameRate());
    _settings.Add(Application::TargetFrameRateChanged().Subscribe([this](int fps) { _pacer.SetTargetFrameRate(fps); }));
    _lastMs = emscripten_get_now();
}

Html5App::~Html5App() {
    // The rate subscription and the event listeners both hold this object's address, so they go
    // before anything they use. The listener call clears every callback registered through
    // emscripten's HTML5 API, not just the ones set by this object.
    _settings.Clear();
    emscripten_html5_remove_all_event_listeners();
    Application::SetUrlOpener(nullptr);
    Haptics::SetCurrent(nullptr);
    if (_def.audio) Audio::SetBackend(std::make_shared<audio::RecordingAudioBackend>());
    // Deleting GL objects acts on the current context, so this one is made current again before
    // the renderers go.
    emscripten_webgl_make_context_current(_context);
    _scene.reset();
    _renderer.reset();
    emscripten_webgl_make_context_current(0);
    emscripten_webgl_destroy_context(_context);
}

void Html5App::UpdateScreen() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(_def.canvas.c_str(), &cssWidth, &cssHeight);
    const double ratio = std::max(emscripten_get_device_pixel_ratio(), 0.25);
    // A canvas of 400 x 300 CSS pixels at a ratio of 1.5 gives 600 x 450 and a density of 144 dpi.
    // A collapsed or hidden canvas still counts as 1 x 1, so the size is never zero.
    glm::ivec2 size(std::max(1, static_cast<int>(std::lround(cssWidth * ratio))),
                    std::max(1, static_cast<int>(std::lround(cssHeight * ratio))));
    int backingWidth = 0, backingHeight = 0;
    emscripten_get_canvas_element_size(_def.canvas.c_str(), &backingWidth, &backingHeight);
    // Setting a canvas's size clears it even when the numbers stay the same, so it is done only on
    // a real difference.
    if (backingWidth != size.x || backingHeight != size.y)
        emscripten_set_canvas_element_size(_def.canvas.c_str(), size.x, size.y);
    if (size == _screenSize) return;
    _screenSize = size;
    ui::Screen::SetSize(size.x, size.y);
    Camera::SetScreenSize(size.x, size.y);
    ui::Screen::SetDpi(static_cast<float>(96.0 * ratio));
}

// Scales from CSS pixels to drawable pixels and flips y. With the canvas at (100, 50), 400 x 300
// in CSS and 600 x 450 drawable, client (300, 125) becomes x = 200 * 600 / 400 = 300 and y = 450 -
// 75 * 450 / 300 = 337.5. The result isn't clamped: a drag outside the canvas gives negative
// values or values past the size.
glm::vec2 Html5App::ToScreen(double clientX, double clientY) const {
    double rect[4] = {0, 0, 1, 1};
    hc_canvas_rect(_def.canvas.c_str(), rect);
    const double width = std::max(rect[2], 1.0), height = std::max(rect[3], 1.0);
    const double x = (clientX - rect[0]) * static_cast<double>(_screenSize.x) / width;
    const double y = (clientY - rect[1]) * static_cast<double>(_screenSize.y) / height;
    return {static_cast<float>(x), static_cast<float>(static_cast<double>(_screenSize.y) - y)};
}

// Only the main button counts, and moves are passed on only while it is held, so there is no
// hovering. A press turned away because a touch holds pointer 0 leaves _mouseDown false, so its
// moves and release are dropped too.
void Html5App::OnMouse(int eventType, int button, double clientX, double clientY) {
    auto& events = ui::EventSystem::Current();
    if (eventType == kMouseDown && button == 0 && !_mouseDown) {
        OpenAlAudioBackend::ResumeAfterGesture();
        // A touch already holding pointer 0 keeps it; the mouse waits until it ends.
        if (_touches.Holds(0)) return;
        _mouseDown = true;
        events.PointerDown(0, ToScreen(clientX, clientY));
    } else if (eventType == kMouseMove && _mouseDown) {
        events.PointerMove(0, ToScreen(clientX, clientY));
    } else if (eventType == kMouseUp && button == 0 && _mouseDown) {
        OpenAlAudioBackend::ResumeAfterGesture();
        _mouseDown = false;
        events.PointerUp(0, ToScreen(clientX, clientY));
    }
}

void Html5App::OnTouch(int eventType, int id, double clientX, double clientY) {
    auto& events = ui::EventSystem::Current();
    const int pointer = _touches.Pointer(id, eventType == EMSCRIPTEN_EVENT_TOUCHSTART, _mouseDown);
    // A negative pointer means the touch has none, and its event is dropped.
    if (pointer < 0) return;
    const glm::vec2 position = ToScreen(clientX, clientY);
    switch (eventType) {
        case EMSCRIPTEN_EVENT_TOUCHSTART: events.PointerDown(pointer, position); break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE: events.PointerMove(pointer, position); break;
        case EMSCRIPTEN_EVENT_TOUCHEND:
            // A touch's end is the gesture that lets a page start audio.
            OpenAlAudioBackend::ResumeAfterGesture();
            // The pointer event is sent before End gives up the touch's pointer id, so the id is
            // still taken while handlers run.
            events.PointerUp(pointer, position);
            _touches.End(id);
            break;
        default:  // cancelled by the browser
            events.PointerCancel(pointer);
            _touches.End(id);
            break;
    }
}

void Html5App::OnBackKey(bool down, bool repeat) {
    if (!down) {
        Input::ReleaseKey(Input::KeyCode::Escape);
        return;
    }
    OpenAlAudioBackend::ResumeAfterGesture();
    // A held key sends keydown again and again; only the first one counts as a press.
    if (repeat) return;
    // Kept until the next Frame moves it to _backPressed, since key events arrive between frames.
    _backPending = true;
    Input::PressKey(Input::KeyCode::Escape);
    _onBack.Fire();
}

// Pointers are cancelled rather than released, because the player didn't let go on purpose and the
// real release may never reach the page. With _mouseDown false, a mouse release that does arrive
// later is ignored.
void Html5App::OnFocusLost() {
    auto& events = ui::EventSystem::Current();
    if (_mouseDown) events.PointerCancel(0);
    _mouseDown = false;
    _touches.EndAll([&](int pointer) { events.PointerCancel(pointer); });
}

bool Html5App::FrameDue() { return _pacer.Due(emscripten_get_now() / 1000.0); }

bool Html5App::Frame() {
    const double now = emscripten_get_now();
    // After ten seconds in a background tab the game advances by 0.25 s, not by 10.
    return Frame(static_cast<float>(std::clamp((now - _lastMs) / 1000.0, 0.0, 0.25)));
}

bool Html5App::Frame(float deltaSeconds) {
    // Set in this overload, which the other one calls too, so real-time frames measure from the
    // last frame however that was run.
    _lastMs = emscripten_get_now();
    emscripten_webgl_make_context_current(_context);
    // Done before the tick, so the game sees a press during exactly one frame, and one that
    // arrives during the tick waits for the next.
    _backPressed = std::exchange(_backPending, false);
    UpdateScreen();
    if (Engine::HasCurrent()) {
        Engine::Current().Tick(deltaSeconds);
        // _quit is never set back, and the scene is still drawn once more before false is
        // returned.
        if (Engine::Current().IsQuitting()) _quit = true;
    }
    _scene->Render(_screenSize);
    return !_quit;
}

}  // namespace platform::html5
