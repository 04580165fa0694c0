#pragma once
// WebBackend in the browser, on emscripten_fetch (an asynchronous XMLHttpRequest loaded to memory).
// The browser calls back between frames; results are handed to their requests in Poll, like the
// curl backend. Only http and https addresses are fetched; a body larger than kMaxBodyBytes fails
// the request; the request's timeout is the XHR's. A cancelled or oversized request is aborted in
// the browser first, so no late callback ever reaches freed state.
#include <memory>
#include <vector>

#include "platform/web/WebRequest.h"

namespace platform::web {

class FetchWebBackend final : public WebBackend {
public:
    FetchWebBackend() = default;
    ~FetchWebBackend() override;
    FetchWebBackend(const FetchWebBackend&) = delete;
    FetchWebBackend& operator=(const FetchWebBackend&) = delete;

    void Start(const std::shared_ptr<detail::RequestState>& request) override;
    void Cancel(detail::RequestState& request) override;
    void Poll() override;
    int ActiveCount() const override { return static_cast<int>(_transfers.size()); }

    struct Transfer;

private:
    std::vector<std::unique_ptr<Transfer>> _transfers;
};

}  // namespace platform::web
