/*
 * Turns data errors into text, one line per error, and packs a list of them into an exception
 * whose message is that text.
 */
#include "gamedata/config/DataError.h"

#include <fmt/format.h>

namespace kelvane::hypercasual {

std::string DataError::ToString() const {
    std::string out = file;
    if (line > 0) out += fmt::format(":{}", line);
    if (line > 0 && column > 0) out += fmt::format(":{}", column);
    out += ": ";
    if (!key.empty()) out += key + ": ";
    out += message;
    return out;
}

std::string FormatErrors(const std::vector<DataError>& errors) {
    std::string out;
    for (const auto& error : errors) {
        if (!out.empty()) out += '\n';
        out += error.ToString();
    }
    return out;
}

// The base class is built first, so FormatErrors reads the list before it is moved into _errors.
DataLoadError::DataLoadError(std::vector<DataError> errors)
    : std::runtime_error(FormatErrors(errors)), _errors(std::move(errors)) {}

}  // namespace kelvane::hypercasual
