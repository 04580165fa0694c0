#pragma once
// The engine log: messages of five severities, an event for every message, and an output that
// passes all of them, only warnings and errors, or none.
// What passes the output goes to standard error (the console in a browser) and, while one is
// open, to a log file capped in size: when a line would take it past its limit, the file becomes
// "<name>.1" (replacing the one before) and a new one starts, so at most twice the limit is kept.
// File lines carry the local time. The event fires for every message whatever the output lets
// through. Main thread only.
#include <cstddef>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Reactive.h"

namespace platform {

class Object;

// Numeric order matters to log filters: Error < Assert < Warning < Log < Exception.
enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };
const char* LogTypeName(LogType type);

// What the output passes: everything, everything but plain messages (LogType::Log), or nothing.
enum class LogOutput { All, WarningsAndErrors, None };

namespace Debug {
void Log(std::string_view message, const Object* context = nullptr);
void LogWarning(std::string_view message, const Object* context = nullptr);
void LogError(std::string_view message, const Object* context = nullptr);
void LogAssert(std::string_view message, const Object* context = nullptr);
void LogException(const std::exception& error, const Object* context = nullptr);
void LogException(std::exception_ptr error, const Object* context = nullptr);
void Write(LogType type, std::string_view message, const Object* context = nullptr);

// Fired with (message, stack trace, type) for every message.
Signal<std::string, std::string, LogType>& LogMessageReceived();

void SetOutput(LogOutput output);
LogOutput Output();
// Whether a message of `type` passes the output.
bool Passes(LogType type);
// true: All; false: None.
void SetOutputEnabled(bool enabled);
// Whether anything passes.
bool OutputEnabled();

// Also writes what passes the output to `path` (its folder is made when missing), appending to
// what the file holds, at most `maxBytes` a file (see the top). False, with a warning on standard
// error, when it cannot be opened; the log then goes on without a file.
bool OpenLogFile(const std::filesystem::path& path, std::size_t maxBytes);
void CloseLogFile();
// The open log file, or empty.
std::filesystem::path LogFilePath();
}  // namespace Debug

}  // namespace platform
