/*
 * Start copies the response registered for the address and notes the time; Poll compares that with
 * the clock, fills in the request and then runs the callbacks. Because of the copy, a later
 * Respond, Fail, Hang or Clear affects only requests started afterwards.
 */
#include "platform/web/FakeWebBackend.h"

#include <algorithm>

#include "platform/Engine.h"

namespace platform::web {

FakeWebBackend::FakeWebBackend(std::function<double()> clock) : _clock(std::move(clock)) {}

// With neither a clock nor an engine, time stands still at 0, so delayed responses do not fall
// due.
double FakeWebBackend::Now() const {
    if (_clock) return _clock();
    return Engine::HasCurrent() ? Engine::Current().time().realtimeSinceStartup : 0.0;
}

void FakeWebBackend::Respond(const std::string& url, long code, std::string body, float delaySeconds) {
    Response r;
    r.code = code;
    r.body = std::move(body);
    r.delaySeconds = delaySeconds;
    _responses[url] = std::move(r);
}

void FakeWebBackend::Fail(const std::string& url, std::string error, float delaySeconds) {
    Response r;
    r.result = WebResult::ConnectionError;
    r.code = 0;
    r.error = std::move(error);
    r.delaySeconds = delaySeconds;
    _responses[url] = std::move(r);
}

void FakeWebBackend::Hang(const std::string& url) {
    Response r;
    r.hang = true;
    _responses[url] = std::move(r);
}

void FakeWebBackend::Start(const std::shared_ptr<detail::RequestState>& request) {
    _requested.push_back(request->url);
    Response response;
    if (auto it = _responses.find(request->url); it != _responses.end()) {
        response = it->second;
    } else {
        response.result = WebResult::ConnectionError;
        response.code = 0;
        response.error = "Could not resolve host";
    }
    _pending.push_back({request, std::move(response), Now()});
}

// Drops the request without a result or a call to onDone.
void FakeWebBackend::Cancel(detail::RequestState& request) {
    std::erase_if(_pending, [&](const Pending& p) { return p.request.get() == &request; });
}

void FakeWebBackend::Poll() {
    // Read once, so the whole batch is judged at the same moment.
    double now = Now();
    std::vector<std::shared_ptr<detail::RequestState>> finished;
    for (auto it = _pending.begin(); it != _pending.end();) {
        auto& request = *it->request;
        double elapsed = now - it->startedAt;
        const auto& response = it->response;
        // A response due before the deadline wins even when the poll comes late.
        bool timedOut = request.timeoutSeconds > 0 && elapsed >= request.timeoutSeconds &&
                        (response.hang || response.delaySeconds >= request.timeoutSeconds);
        // With a timeout of 5 and a delay of 3, a first poll at 10 still delivers the response;
        // with a delay of 5 it is a timeout. A hanging request without a timeout stays pending
        // until cancelled.
        if (timedOut) {
            request.result = WebResult::Timeout;
            request.error = "Request timeout";
        } else if (!response.hang && elapsed >= response.delaySeconds) {
            request.responseCode = response.code;
            if (response.result == WebResult::ConnectionError) {
                request.result = WebResult::ConnectionError;
                request.error = response.error;
            } else {
                // The outcome follows from the code: 399 is a Success, 400 a ProtocolError that
                // still carries its body.
                request.result = response.code >= 400 ? WebResult::ProtocolError : WebResult::Success;
                request.body = response.body;
                if (request.result == WebResult::ProtocolError) request.error = "HTTP/" + std::to_string(response.code);
            }
        } else {
            ++it;
            continue;
        }
        // The copy keeps the request alive once its entry is gone; the references taken above must
        // not be used after the erase.
        finished.push_back(it->request);
        it = _pending.erase(it);
    }
    // Callbacks run last because they may call Start or Cancel, which change _pending and would
    // invalidate the iterator.
    for (auto& request : finished) {
        if (auto onDone = std::move(request->onDone)) onDone();
    }
}

}  // namespace platform::web
