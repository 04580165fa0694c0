#pragma once
// The error kinds the system raises: argument-null (naming the argument), invalid operation
// (with its message) and out of range.
#include <stdexcept>
#include <string>

namespace platform {

class ArgumentNullError : public std::invalid_argument {
public:
    explicit ArgumentNullError(const std::string& argumentName)
        : std::invalid_argument("Value cannot be null. (Parameter '" + argumentName + "')"), _name(argumentName) {}
    const std::string& ArgumentName() const { return _name; }

private:
    std::string _name;
};

class InvalidOperationError : public std::logic_error {
public:
    explicit InvalidOperationError(const std::string& message) : std::logic_error(message) {}
};

// A task awaited (or its result read) that has no coroutine behind it: moved from, or made empty.
// For a void task that is CompletedTask() and no error.
class BrokenPromiseError : public InvalidOperationError {
public:
    BrokenPromiseError()
        : InvalidOperationError("broken promise: the awaited task is empty (moved from or never made)") {}
};

class OutOfRangeError : public std::out_of_range {
public:
    explicit OutOfRangeError(const std::string& message) : std::out_of_range(message) {}
};

// A reference that was required but is missing (a malformed level or scene).
class MissingReferenceError : public std::runtime_error {
public:
    explicit MissingReferenceError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace platform
