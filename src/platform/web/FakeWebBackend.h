#pragma once
// A WebBackend that answers from registered responses, on its clock (the current engine's real
// time unless one is given): tests and offline runs. An address without a response fails with a
// connection error; Hang() makes one that never answers, so only its timeout ends it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/WebRequest.h"

namespace platform::web {

class FakeWebBackend final : public WebBackend {
public:
    struct Response {
        WebResult result = WebResult::Success;  // Success/ProtocolError follow from the code
        long code = 200;
        std::string body;
        std::string error;
        float delaySeconds = 0;  // answered at the first poll at least this long after the start
        bool hang = false;
    };

    explicit FakeWebBackend(std::function<double()> clock = nullptr);

    void Respond(const std::string& url, long code, std::string body, float delaySeconds = 0);
    void Fail(const std::string& url, std::string error, float delaySeconds = 0);
    void Hang(const std::string& url);
    void Clear() { _responses.clear(); }

    void Start(const std::shared_ptr<detail::RequestState>& request) override;
    void Cancel(detail::RequestState& request) override;
    void Poll() override;
    int ActiveCount() const override { return static_cast<int>(_pending.size()); }

    // Every address asked for, in order.
    const std::vector<std::string>& requested() const { return _requested; }

private:
    struct Pending {
        std::shared_ptr<detail::RequestState> request;
        Response response;
        double startedAt;
    };
    double Now() const;

    std::function<double()> _clock;
    std::map<std::string, Response> _responses;
    std::vector<Pending> _pending;
    std::vector<std::string> _requested;
};

}  // namespace platform::web
