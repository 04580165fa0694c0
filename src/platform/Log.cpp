#include "platform/Log.h"

#include <cstdio>

namespace platform {

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

namespace Debug {
namespace {
bool& OutputFlag() {
    static bool enabled = true;
    return enabled;
}
}  // namespace

Signal<std::string, std::string, LogType>& LogMessageReceived() {
    static Signal<std::string, std::string, LogType> signal;
    return signal;
}

void SetOutputEnabled(bool enabled) { OutputFlag() = enabled; }
bool OutputEnabled() { return OutputFlag(); }

void Write(LogType type, std::string_view message, const Object*) {
    std::string text(message);
    if (OutputFlag()) {
        if (type == LogType::Log)
            std::fprintf(stderr, "%s\n", text.c_str());
        else
            std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), text.c_str());
    }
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
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        LogException(e, context);
    } catch (...) {
        Write(LogType::Exception, "unknown exception", context);
    }
}
}  // namespace Debug

}  // namespace platform
