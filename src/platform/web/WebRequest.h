#pragma once
// Web GET requests driven by the frame loop: nothing blocks and no thread of ours waits.
//   auto request = WebRequest::Get("https://example.com/", 5.0f);
//   co_await WaitUntil([&] { return request.isDone(); });
//   if (request.result() == WebResult::Success) use(request.text());
// The current backend is polled once per frame from the current engine's frame tick (Web::Poll
// does the same by hand). A request completes in a later poll, never inside Get. Dropping the
// WebRequest handle cancels a request in flight; an aborted request reports Cancelled and calls
// no completion callback.
// Backends: CurlWebBackend (libcurl's multi interface, http and https only, the desktop's default),
// FetchWebBackend (emscripten_fetch, the browser's default) and FakeWebBackend (registered
// responses, for tests and offline runs). Main thread only.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform::web {

enum class WebResult {
    InProgress,
    Success,          // a response arrived with a status below 400
    ConnectionError,  // no response: refused, unknown host, unsupported address, ...
    ProtocolError,    // a response with status 400 or more
    Timeout,          // no complete response within the request's timeout
    Cancelled,        // aborted by its owner
};
const char* WebResultName(WebResult result);

// True for an http:// or https:// address with something after the scheme (scheme in any case):
// the only addresses fetched or opened.
bool IsWebAddress(std::string_view url);

namespace detail {
// One request's shared state between its handle and the backend.
struct RequestState {
    std::string url;
    float timeoutSeconds = 0;  // 0: no limit
    WebResult result = WebResult::InProgress;
    long responseCode = 0;
    std::string body;
    std::string error;
    std::function<void()> onDone;
    bool done() const { return result != WebResult::InProgress; }
};
}  // namespace detail

class WebBackend;
namespace detail {
// The build's own backend: curl on the desktop, fetch in the browser (each backend file defines it).
std::shared_ptr<WebBackend> MakeDefaultBackend();
}  // namespace detail

class WebBackend {
public:
    // A response body larger than this fails its request (every backend).
    static constexpr std::size_t kMaxBodyBytes = 16u << 20;

    virtual ~WebBackend() = default;
    // Begins the request; the backend completes it (sets result, calls onDone) in a later Poll.
    virtual void Start(const std::shared_ptr<detail::RequestState>& request) = 0;
    // Stops a request in flight without completing it; the caller marks it cancelled.
    virtual void Cancel(detail::RequestState& request) = 0;
    // Advances every request without blocking.
    virtual void Poll() = 0;
    virtual int ActiveCount() const = 0;
};

class WebRequest {
public:
    // Starts a GET of `url`; `timeoutSeconds` 0 waits as long as it takes.
    static WebRequest Get(std::string url, float timeoutSeconds = 0, std::function<void()> onDone = nullptr);

    WebRequest() = default;
    WebRequest(WebRequest&&) noexcept = default;
    WebRequest& operator=(WebRequest&& other) noexcept;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest() { Abort(); }

    bool valid() const { return static_cast<bool>(_state); }
    bool isDone() const { return _state && _state->done(); }
    WebResult result() const { return _state ? _state->result : WebResult::Cancelled; }
    bool hasError() const { return isDone() && result() != WebResult::Success; }
    long responseCode() const { return _state ? _state->responseCode : 0; }
    const std::string& text() const;
    const std::string& error() const;
    const std::string& url() const;
    // Cancels the request if it is still in flight.
    void Abort();

private:
    std::shared_ptr<detail::RequestState> _state;
    std::shared_ptr<WebBackend> _backend;
};

namespace Web {
// Installs the backend for new requests (null: back to the build's own one).
void SetBackend(std::shared_ptr<WebBackend> backend);
WebBackend& Backend();
// Polls the backend now (the frame tick does this on its own while an engine runs).
void Poll();
}  // namespace Web

}  // namespace platform::web
