/*
 * Writes a component's messages to the engine log with its class name and scene object attached.
 * The three log methods differ only in severity and share one helper, which does not pass through
 * KelvaneLog's gate.
 */
#include "util/MBWithLog.h"

#include <exception>

#include "platform/GameObject.h"
#include "platform/Log.h"

namespace kelvane::utils {

namespace {
void WriteWithContext(platform::LogType type, const std::string& text, const platform::Object* context) {
    try {
        platform::Debug::Write(type, text, context);
    } catch (const std::exception&) {
        // Repeats the write without the context, so a failure tied to the context does not lose
        // the message.
        platform::Debug::Write(type, text);
    }
}
}  // namespace

std::string MBWithLog::GetPrefix() const { return "<b>[" + ClassName() + "]:</b> "; }

void MBWithLog::Log(std::string_view message) const {
    WriteWithContext(platform::LogType::Log, GetPrefix() + std::string(message), gameObject());
}
void MBWithLog::LogWarning(std::string_view message) const {
    WriteWithContext(platform::LogType::Warning, GetPrefix() + std::string(message), gameObject());
}
void MBWithLog::LogError(std::string_view message) const {
    WriteWithContext(platform::LogType::Error, GetPrefix() + std::string(message), gameObject());
}

}  // namespace kelvane::utils
