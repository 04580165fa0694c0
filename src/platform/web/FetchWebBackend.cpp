#include "platform/web/FetchWebBackend.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <utility>

// Stops the XMLHttpRequest behind a fetch, so it calls nothing back once the fetch is closed.
EM_JS(void, hc_fetch_abort, (unsigned id), {
    try {
        if (typeof Fetch != = "undefined" && Fetch.xhrs && Fetch.xhrs[id - 1]) Fetch.xhrs[id - 1].abort();
    } catch (e) {
    }
});

// Node (the unit tests) has no XMLHttpRequest, which emscripten_fetch needs.
EM_JS(int, hc_fetch_available, (), { return typeof XMLHttpRequest != = "undefined" ? 1 : 0; });

namespace platform::web {

struct FetchWebBackend::Transfer {
    std::shared_ptr<detail::RequestState> request;
    emscripten_fetch_t* fetch = nullptr;  // while in flight
    double startedAt = 0;                 // ms, emscripten_get_now
    bool finished = false;                // a result is ready for the next poll
    bool closing = false;                 // inside our own emscripten_fetch_close
    WebResult result = WebResult::InProgress;
    long status = 0;
    std::string body;
    std::string error;
};

namespace {

using Transfer = FetchWebBackend::Transfer;

void Finish(Transfer& transfer, WebResult result, std::string error) {
    transfer.finished = true;
    transfer.result = result;
    transfer.error = std::move(error);
}

// Closes a fetch that has finished in the browser.
void Close(Transfer& transfer) {
    emscripten_fetch_t* fetch = std::exchange(transfer.fetch, nullptr);
    if (!fetch) return;
    transfer.closing = true;
    emscripten_fetch_close(fetch);
    transfer.closing = false;
}

// Aborts a fetch still in flight and closes it (the close reports it to OnError, which ignores it).
void Abort(Transfer& transfer) {
    if (!transfer.fetch) return;
    hc_fetch_abort(transfer.fetch->id);
    Close(transfer);
}

void OnSuccess(emscripten_fetch_t* fetch) {
    auto& transfer = *static_cast<Transfer*>(fetch->userData);
    transfer.status = fetch->status;
    if (fetch->numBytes > FetchWebBackend::kMaxBodyBytes) {
        Finish(transfer, WebResult::ConnectionError, "Response too large");
    } else {
        transfer.body.assign(fetch->data ? fetch->data : "", static_cast<std::size_t>(fetch->numBytes));
        Finish(transfer, WebResult::Success, {});
    }
    Close(transfer);
}

void OnError(emscripten_fetch_t* fetch) {
    auto& transfer = *static_cast<Transfer*>(fetch->userData);
    if (transfer.closing || transfer.finished) return;  // aborted by us
    const long status = fetch->status;
    transfer.status = status;
    if (status >= 400) {
        if (fetch->numBytes <= FetchWebBackend::kMaxBodyBytes)
            transfer.body.assign(fetch->data ? fetch->data : "", static_cast<std::size_t>(fetch->numBytes));
        Finish(transfer, WebResult::ProtocolError, "HTTP/" + std::to_string(status));
    } else if (status > 0) {
        // Any other complete response (a 1xx/3xx the browser did not follow) is still a response.
        transfer.body.assign(fetch->data ? fetch->data : "", static_cast<std::size_t>(fetch->numBytes));
        Finish(transfer, WebResult::Success, {});
    } else {
        // The browser reports a timeout like a network failure; the clock tells them apart.
        const double elapsedMs = emscripten_get_now() - transfer.startedAt;
        const float timeout = transfer.request->timeoutSeconds;
        if (timeout > 0 && elapsedMs >= timeout * 1000.0 * 0.95)
            Finish(transfer, WebResult::Timeout, "Request timed out");
        else
            Finish(transfer, WebResult::ConnectionError, "Cannot connect to destination host");
    }
    Close(transfer);
}

void OnProgress(emscripten_fetch_t* fetch) {
    auto& transfer = *static_cast<Transfer*>(fetch->userData);
    if (transfer.finished || transfer.closing) return;
    if (fetch->dataOffset + fetch->numBytes > FetchWebBackend::kMaxBodyBytes ||
        fetch->totalBytes > FetchWebBackend::kMaxBodyBytes) {
        Finish(transfer, WebResult::ConnectionError, "Response too large");
        Abort(transfer);
    }
}

}  // namespace

FetchWebBackend::~FetchWebBackend() {
    for (auto& transfer : _transfers) {
        transfer->finished = true;
        Abort(*transfer);
    }
}

void FetchWebBackend::Start(const std::shared_ptr<detail::RequestState>& request) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->startedAt = emscripten_get_now();
    if (!IsWebAddress(request->url)) {
        // Reported at the next poll like any other failure, so completion is never synchronous.
        Finish(*transfer, WebResult::ConnectionError, "Unsupported address (only http and https)");
        _transfers.push_back(std::move(transfer));
        return;
    }
    if (!hc_fetch_available()) {
        Finish(*transfer, WebResult::ConnectionError, "This environment cannot make web requests");
        _transfers.push_back(std::move(transfer));
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = request->timeoutSeconds > 0 ? static_cast<unsigned>(request->timeoutSeconds * 1000.0f) : 0;
    attr.userData = transfer.get();
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.onprogress = OnProgress;
    transfer->fetch = emscripten_fetch(&attr, request->url.c_str());
    if (!transfer->fetch) Finish(*transfer, WebResult::ConnectionError, "The request could not be started");
    _transfers.push_back(std::move(transfer));
}

void FetchWebBackend::Cancel(detail::RequestState& request) {
    auto it = std::find_if(_transfers.begin(), _transfers.end(),
                           [&](const auto& transfer) { return transfer->request.get() == &request; });
    if (it == _transfers.end()) return;
    (*it)->finished = true;
    Abort(**it);
    _transfers.erase(it);
}

void FetchWebBackend::Poll() {
    // Finish the bookkeeping first and call back afterwards: a callback may start or cancel requests.
    std::vector<std::shared_ptr<detail::RequestState>> finished;
    for (auto it = _transfers.begin(); it != _transfers.end();) {
        Transfer& transfer = **it;
        if (!transfer.finished || transfer.fetch) {
            ++it;
            continue;
        }
        auto& request = *transfer.request;
        request.result = transfer.result;
        request.responseCode = transfer.status;
        request.body = std::move(transfer.body);
        request.error = std::move(transfer.error);
        if (request.result == WebResult::ConnectionError || request.result == WebResult::Timeout) request.body.clear();
        finished.push_back(transfer.request);
        it = _transfers.erase(it);
    }
    for (auto& request : finished) {
        if (auto onDone = std::move(request->onDone)) onDone();
    }
}

std::shared_ptr<WebBackend> detail::MakeDefaultBackend() { return std::make_shared<FetchWebBackend>(); }

}  // namespace platform::web
