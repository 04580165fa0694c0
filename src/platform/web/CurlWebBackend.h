#pragma once
// WebBackend on libcurl's multi interface: every Poll runs curl_multi_perform once and completes the
// transfers that finished. Only http and https addresses are fetched (also after redirects); a
// body larger than kMaxBodyBytes fails the request.
#include <memory>
#include <unordered_map>

#include "platform/web/WebRequest.h"

namespace platform::web {

class CurlWebBackend final : public WebBackend {
public:
    CurlWebBackend();
    ~CurlWebBackend() override;
    CurlWebBackend(const CurlWebBackend&) = delete;
    CurlWebBackend& operator=(const CurlWebBackend&) = delete;

    void Start(const std::shared_ptr<detail::RequestState>& request) override;
    void Cancel(detail::RequestState& request) override;
    void Poll() override;
    int ActiveCount() const override { return static_cast<int>(_transfers.size()); }

    struct Transfer;

private:
    void* _multi = nullptr;                                           // CURLM*
    std::unordered_map<void*, std::unique_ptr<Transfer>> _transfers;  // by CURL*
};

}  // namespace platform::web
