/*
 * Runs GET requests through one curl multi handle that is driven from Poll. Start wraps a request
 * in a Transfer filed under its easy handle, AppendBody collects the body as data arrives, and
 * Poll writes the result, releases the handle and then runs onDone. Curl holds raw pointers into
 * the Transfer, so each easy handle is cleaned up before its map entry is erased.
 */
#include "platform/web/CurlWebBackend.h"

#include <curl/curl.h>

#include <vector>

namespace platform::web {

// Lives behind a unique_ptr so that its address stays fixed: curl is given pointers to the struct
// and to errorBuffer.
struct CurlWebBackend::Transfer {
    std::shared_ptr<detail::RequestState> request;
    CURL* easy = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool tooLarge = false;
    bool notAdded = false;  // the multi handle refused it; failed at the next poll
};

namespace {
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<CurlWebBackend::Transfer*>(user);
    size_t bytes = size * count;
    auto& body = transfer->request->body;
    // Checked before appending, so the stored body never exceeds the limit; a body of exactly
    // kMaxBodyBytes still passes. The flag lets Poll name the cause instead of reporting curl's
    // write error.
    if (body.size() + bytes > CurlWebBackend::kMaxBodyBytes) {
        transfer->tooLarge = true;
        return 0;  // makes curl fail the transfer
    }
    body.append(data, bytes);
    return bytes;
}
}  // namespace

CurlWebBackend::CurlWebBackend() {
    // The static makes the global initialisation run once, however many backends are created.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    _multi = curl_multi_init();
}

// Requests still in flight are dropped without a result or a call to onDone. Easy handles are
// detached before the multi handle goes.
CurlWebBackend::~CurlWebBackend() {
    for (auto& [easy, transfer] : _transfers) {
        if (!transfer->notAdded) curl_multi_remove_handle(static_cast<CURLM*>(_multi), transfer->easy);
        curl_easy_cleanup(transfer->easy);
    }
    _transfers.clear();
    curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

void CurlWebBackend::Start(const std::shared_ptr<detail::RequestState>& request) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, request->url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "hypercasual/1.0");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    // Seconds become whole milliseconds, 2.5 giving 2500. For zero or less the option stays unset,
    // and curl then sets no overall limit.
    if (request->timeoutSeconds > 0)
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request->timeoutSeconds * 1000.0f));
    // A refused transfer is reported at the next poll like any other failure, so completion is
    // never synchronous.
    transfer->notAdded = !easy || curl_multi_add_handle(static_cast<CURLM*>(_multi), easy) != CURLM_OK;
    _transfers.emplace(easy, std::move(transfer));
}

// The map is keyed by easy handle, so the request is found by a linear search. onDone is not
// called, and a request that is no longer listed is ignored.
void CurlWebBackend::Cancel(detail::RequestState& request) {
    for (auto it = _transfers.begin(); it != _transfers.end(); ++it) {
        if (it->second->request.get() != &request) continue;
        if (!it->second->notAdded) curl_multi_remove_handle(static_cast<CURLM*>(_multi), it->second->easy);
        curl_easy_cleanup(it->second->easy);
        _transfers.erase(it);
        return;
    }
}

void CurlWebBackend::Poll() {
    if (_transfers.empty()) return;
    auto* multi = static_cast<CURLM*>(_multi);
    int running = 0;
    curl_multi_perform(multi, &running);

    // Finish the bookkeeping first and call back afterwards: a callback may start or cancel requests.
    std::vector<std::shared_ptr<detail::RequestState>> finished;
    for (auto it = _transfers.begin(); it != _transfers.end();) {
        // Curl sends no message for a transfer it never accepted, so these are found by their flag
        // and need no removal from the multi handle.
        if (!it->second->notAdded) {
            ++it;
            continue;
        }
        it->second->request->result = WebResult::ConnectionError;
        it->second->request->error = "The request could not be started";
        finished.push_back(it->second->request);
        curl_easy_cleanup(it->second->easy);
        it = _transfers.erase(it);
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        auto it = _transfers.find(message->easy_handle);
        if (it == _transfers.end()) continue;
        auto& transfer = *it->second;
        auto& request = *transfer.request;
        // Copied out now because the message does not survive the removal of the handle below.
        CURLcode code = message->data.result;
        if (code == CURLE_OK) {
            curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &request.responseCode);
            // Curl counts any complete HTTP exchange as a success, so error statuses are sorted
            // out here: 404 becomes ProtocolError with the text HTTP/404, and its body is kept.
            request.result = request.responseCode >= 400 ? WebResult::ProtocolError : WebResult::Success;
            if (request.result == WebResult::ProtocolError)
                request.error = "HTTP/" + std::to_string(request.responseCode);
        } else {
            request.result = code == CURLE_OPERATION_TIMEDOUT ? WebResult::Timeout : WebResult::ConnectionError;
            request.error = transfer.tooLarge         ? "Response too large"
                            : transfer.errorBuffer[0] ? transfer.errorBuffer
                                                      : curl_easy_strerror(code);
            // A failed transfer may have delivered part of the body; it is dropped so that nobody
            // takes it for a whole one.
            request.body.clear();
        }
        // This shared pointer keeps the request alive after its Transfer is erased.
        finished.push_back(transfer.request);
        curl_multi_remove_handle(multi, transfer.easy);
        curl_easy_cleanup(transfer.easy);
        _transfers.erase(it);
    }
    // These requests have already left _transfers, so a Cancel made from one callback does not
    // find the others in this batch.
    for (auto& request : finished) {
        if (auto onDone = std::move(request->onDone)) onDone();
    }
}

// The fetch backend defines this same function, so a build can link only one of the two.
std::shared_ptr<WebBackend> detail::MakeDefaultBackend() { return std::make_shared<CurlWebBackend>(); }

}  // namespace platform::web
