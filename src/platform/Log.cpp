/*
 * Turns each message into one line for standard error and the log file, then hands the bare text
 * to the event's subscribers. The severity helpers all end in Write, which filters, formats,
 * prints and fires, in that order. One shared state holds the filter, the open file and its byte
 * count, which decides when Rotate starts a new file.
 */
#include "platform/Log.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

namespace platform {

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    // Reached only by a value outside the enumerators, such as one cast from an int.
    return "Log";
}

namespace Debug {
namespace {
struct OutputState {
    LogOutput output = LogOutput::All;
    std::filesystem::path filePath;
    std::ofstream file;
    // Counted here as lines are written, starting from the size OpenLogFile found.
    std::size_t fileBytes = 0;
    std::size_t maxBytes = 0;
};
OutputState& State() {
    static OutputState state;
    return state;
}

std::string LocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return "?";
    char text[32];
    return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) ? text : "?";
}

// The full file moves aside and a new one starts.
void Rotate(OutputState& state) {
    state.file.close();
    std::error_code error;
    std::filesystem::path previous = state.filePath;
    previous += ".1";
    // The error_code form does not throw. If the rename fails, the truncating open below still
    // empties the file, so the size limit holds.
    std::filesystem::rename(state.filePath, previous, error);
    state.file.open(state.filePath, std::ios::out | std::ios::trunc);
    state.fileBytes = 0;
}

void WriteToFile(OutputState& state, const std::string& line) {
    if (!state.file.is_open()) return;
    const std::string stamped = LocalTime() + " " + line + "\n";
    // With a limit of 100 and 90 bytes held, a 20-byte line rotates first, while a 10-byte line
    // still fits. An empty file takes a line of any length, since rotating it would only replace
    // the previous file with an empty one.
    if (state.fileBytes > 0 && state.fileBytes + stamped.size() > state.maxBytes) Rotate(state);
    // Rotate may have failed to reopen the file; lines then go to standard error only.
    if (!state.file.is_open()) return;
    state.file << stamped;
    state.file.flush();  // a crash right after must not lose the line that explains it
    state.fileBytes += stamped.size();
}
}  // namespace

Signal<std::string, std::string, LogType>& LogMessageReceived() {
    static Signal<std::string, std::string, LogType> signal;
    return signal;
}

void SetOutput(LogOutput output) { State().output = output; }
LogOutput Output() { return State().output; }
bool Passes(LogType type) {
    switch (State().output) {
        case LogOutput::All: return true;
        // Tests for the plain type rather than comparing numbers, because Exception is numbered
        // above Log and must still pass.
        case LogOutput::WarningsAndErrors: return type != LogType::Log;
        case LogOutput::None: return false;
    }
    return false;
}
void SetOutputEnabled(bool enabled) { SetOutput(enabled ? LogOutput::All : LogOutput::None); }
bool OutputEnabled() { return State().output != LogOutput::None; }

bool OpenLogFile(const std::filesystem::path& path, std::size_t maxBytes) {
    // Comes first, so the earlier file is closed even when the new one cannot be opened.
    CloseLogFile();
    OutputState& state = State();
    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    const auto size = std::filesystem::file_size(path, error);
    // A missing file reports an error here and counts as empty; a folder that could not be made
    // shows up as the failed open below.
    state.fileBytes = error ? 0 : static_cast<std::size_t>(size);
    state.file.open(path, std::ios::out | std::ios::app);
    if (!state.file.is_open()) {
        std::fprintf(stderr, "[Warning] cannot open the log file '%s'; logging to standard error only\n",
                     path.string().c_str());
        return false;
    }
    state.filePath = path;
    // A limit of 0 becomes 1, so each line after the first moves the file aside.
    state.maxBytes = maxBytes > 0 ? maxBytes : 1;
    return true;
}

void CloseLogFile() {
    OutputState& state = State();
    if (state.file.is_open()) state.file.close();
    state.filePath.clear();
    state.fileBytes = 0;
}

std::filesystem::path LogFilePath() { return State().filePath; }

void Write(LogType type, std::string_view message, const Object*) {
    std::string text(message);
    if (Passes(type)) {
        const std::string line = type == LogType::Log ? text : fmt::format("[{}] {}", LogTypeName(type), text);
        std::fprintf(stderr, "%s\n", line.c_str());
        WriteToFile(State(), line);
    }
    // Outside the filter, with the text free of prefix and time. It comes last, so a subscriber
    // that throws cannot cost the written line.
    LogMessageReceived().Fire(text, std::string(), type);
}

void Log(std::string_view message, const Object* context) { Write(LogType::Log, message, context); }
void LogWarning(std::string_view message, const Object* context) { Write(LogType::Warning, message, context); }
void LogError(std::string_view message, const Object* context) { Write(LogType::Error, message, context); }
void LogAssert(std::string_view message, const Object* context) { Write(LogType::Assert, message, context); }
void LogException(const std::exception& error, const Object* context) {
    Write(LogType::Exception, error.what(), context);
}
void LogException(std::exception_ptr error, const Object* context) {
    try {
        // Rethrowing is how the stored exception's type is recovered; the pointer must not be
        // null.
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        LogException(e, context);
    } catch (...) {
        Write(LogType::Exception, "unknown exception", context);
    }
}
}  // namespace Debug

}  // namespace platform
