/*
 * Writes events as JSON lines to a file, standard output or nowhere; a null `_out` marks the last
 * case and turns Write into a no-op.
 */
#include "app/Trace.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

namespace hc::app {

Trace::Trace(const std::string& path) {
    if (path.empty()) return;
    if (path == "-") {
        _out = stdout;
        return;
    }
    _out = std::fopen(path.c_str(), "w");
    if (!_out) throw std::runtime_error(fmt::format("{0}: cannot write the trace", path));
    // Set only for a file opened here, so the destructor flushes stdout but never closes it.
    _owned = true;
}

Trace::~Trace() {
    if (_owned && _out)
        std::fclose(_out);
    else if (_out)
        std::fflush(_out);
}

void Trace::Write(double t, const std::string& ev, nlohmann::ordered_json fields) {
    if (!_out) return;
    nlohmann::ordered_json line;
    // Rounds to milliseconds: 1.23456 becomes 1.235.
    line["t"] = std::round(t * 1000.0) / 1000.0;
    line["ev"] = ev;
    // A field named `t` or `ev` would replace the value set above.
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    const std::string text = line.dump() + "\n";
    std::fwrite(text.data(), 1, text.size(), _out);
    std::fflush(_out);  // a reader following the file live sees each event as it happens
}

}  // namespace hc::app
