#pragma once
// Errors in authored data files (configuration and levels): where they are and what is wrong.
//   DataError      one problem: file, line, column (0 when only the line is known), key, message.
//   DataLoadError  the exception a loader throws when a file (or a set of files) is refused;
//                  it carries every problem found, not just the first.
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvane::hypercasual {

struct DataError {
    std::string file;
    int line = 0;     // 1-based; 0 when the file could not be read at all
    int column = 0;   // 1-based; 0 when the error belongs to a whole value
    std::string key;  // dotted path of the offending key, e.g. "schemes[1].floorColor"; may be empty
    std::string message;

    // "file:line:col: key: message", leaving out the parts that are unknown.
    std::string ToString() const;
};

class DataLoadError : public std::runtime_error {
public:
    explicit DataLoadError(std::vector<DataError> errors);
    const std::vector<DataError>& Errors() const { return _errors; }

private:
    std::vector<DataError> _errors;
};

// Every error on its own line.
std::string FormatErrors(const std::vector<DataError>& errors);

}  // namespace kelvane::hypercasual
