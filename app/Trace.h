#pragma once
// The runner's trace: one JSON object a line, each with `t` (game seconds) and `ev`.
#include <cstdio>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace hc::app {

class Trace {
public:
    // "-" writes to standard output; an empty path writes nothing.
    explicit Trace(const std::string& path);
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Writes {"t": t, "ev": ev, ...fields}. Fields keep their order.
    void Write(double t, const std::string& ev, nlohmann::ordered_json fields = nlohmann::ordered_json::object());
    bool enabled() const { return _out != nullptr; }

private:
    std::FILE* _out = nullptr;
    bool _owned = false;
};

}  // namespace hc::app
