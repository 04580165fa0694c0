/*
 * Carries GET requests from a movable handle to a backend shared by the whole program. The handle
 * and the backend work on the same RequestState: Get fills it in and passes it to Start, a later
 * Web::Poll lets the backend write the outcome, and the accessors read it. The handle also keeps
 * the backend that started its request, so Abort reaches that one even after SetBackend has put
 * another in its place.
 */
#include "platform/web/WebRequest.h"

#include "platform/Engine.h"

namespace platform::web {
namespace {

struct WebState {
    std::shared_ptr<WebBackend> backend;
    Subscription tick;
};

WebState& State() {
    static WebState state;
    return state;
}

// Polls from the current engine's frame tick; subscribes again when a new engine runs.
void EnsurePolled() {
    // Without a current engine nothing is subscribed: requests then advance only through Web::Poll
    // by hand, until a later Get finds an engine.
    auto& state = State();
    if (state.tick.IsActive() || !Engine::HasCurrent()) return;
    state.tick = Engine::Current().OnUpdateTick().Subscribe([](float) { Web::Poll(); });
}

// The accessors return references, so a handle without state needs a string that outlives the
// call.
const std::string& Empty() {
    static const std::string empty;
    return empty;
}

}  // namespace

bool IsWebAddress(std::string_view url) {
    std::string scheme(url.substr(0, url.find(':')));
    for (auto& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return (scheme == "http" || scheme == "https") && url.substr(scheme.size(), 3) == "://" &&
           url.size() > scheme.size() + 3;
}

const char* WebResultName(WebResult result) {
    switch (result) {
        case WebResult::InProgress: return "InProgress";
        case WebResult::Success: return "Success";
        case WebResult::ConnectionError: return "ConnectionError";
        case WebResult::ProtocolError: return "ProtocolError";
        case WebResult::Timeout: return "Timeout";
        case WebResult::Cancelled: return "Cancelled";
    }
    return "Unknown";
}

WebRequest WebRequest::Get(std::string url, float timeoutSeconds, std::function<void()> onDone) {
    WebRequest request;
    request._state = std::make_shared<detail::RequestState>();
    request._state->url = std::move(url);
    // A negative or NaN timeout also becomes 0.
    request._state->timeoutSeconds = timeoutSeconds > 0 ? timeoutSeconds : 0;
    request._state->onDone = std::move(onDone);
    Web::Backend();  // makes sure a backend exists
    request._backend = State().backend;
    request._backend->Start(request._state);
    EnsurePolled();
    return request;
}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
    if (this != &other) {
        Abort();
        _state = std::move(other._state);
        _backend = std::move(other._backend);
    }
    return *this;
}

void WebRequest::Abort() {
    if (!_state || _state->done()) return;
    // Dropped before Cancel, so nothing the backend does there can call it. A finished request has
    // already returned above and keeps its result.
    _state->onDone = nullptr;
    if (_backend) _backend->Cancel(*_state);
    _state->result = WebResult::Cancelled;
    _state->error = "Request aborted";
}

const std::string& WebRequest::text() const { return _state ? _state->body : Empty(); }
const std::string& WebRequest::error() const { return _state ? _state->error : Empty(); }
const std::string& WebRequest::url() const { return _state ? _state->url : Empty(); }

namespace Web {
void SetBackend(std::shared_ptr<WebBackend> backend) { State().backend = std::move(backend); }
WebBackend& Backend() {
    auto& state = State();
    if (!state.backend) state.backend = detail::MakeDefaultBackend();
    return *state.backend;
}
void Poll() {
    if (auto backend = State().backend) backend->Poll();  // kept alive while it completes requests
}
}  // namespace Web

}  // namespace platform::web
