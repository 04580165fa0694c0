/*
 * Sends log writes through a severity gate to the engine log and, separately, collects what the
 * engine reports into a bounded buffer. Each write method wraps its engine call in a lambda that
 * CheckLog runs or drops. The buffer is filled by HandleLog, through a subscription that
 * SetHandlingEnabled opens and closes, so nothing is collected until that method or Init has
 * subscribed. The buffer and its settings live in one static state shared by the static methods.
 */
#include "util/KelvaneLog.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace kelvane::utils {

namespace {
// Kept outside the component, so collected messages stay readable after its object is destroyed.
struct BufferState {
    ExtendedStack<KelvaneLog::Message> messages{KelvaneLog::c_BufferSize};
    bool handlingEnabled = false;
    platform::LogType filter = platform::LogType::Error;
    bool guiEnabled = false;
    platform::Subscription handling;
    platform::Weak<KelvaneLog> instance;
};
// Built on the first call, so it does not depend on the initialisation order of statics in other
// source files.
BufferState& State() {
    static BufferState state;
    return state;
}

#if defined(HC_DEV_LOG) || defined(__EMSCRIPTEN__)
// The builds that run the unit tests (the dev build, and the browser build, whose tests run on the
// shipped libraries) keep the gate a value, so the tests can run with it open and closed
// (KelvaneLog::SetGateForTests); the game never changes it.
#if defined(HC_DEV_LOG)
bool gateOpen = true;
#else
bool gateOpen = false;
#endif
bool GateOpen() { return gateOpen; }
#else
constexpr bool GateOpen() { return false; }
#endif
}  // namespace

std::string KelvaneLog::Message::ToString() const {
    return std::string("[") + platform::LogTypeName(Type) + "] " + Condition + " : " + StackTrace;
}

std::string KelvaneLog::Message::ToColoredString() const {
    const char* color = "gray";
    // Types without a case of their own, plain Log among them, end up gray.
    switch (Type) {
        case platform::LogType::Error: color = "red"; break;
        case platform::LogType::Warning: color = "yellow"; break;
        case platform::LogType::Exception: color = "red"; break;
        default: color = "gray"; break;
    }
    return std::string("<color=") + color + ">" + ToString() + "</color>";
}

void KelvaneLog::CheckLog(LogAction action) { CheckLog(platform::LogType::Log, action); }

// Only plain Log consults the gate. The action runs before this returns, which is why callers may
// capture by reference and LogAction may hold a bare pointer to their lambda.
void KelvaneLog::CheckLog(platform::LogType type, LogAction action) {
    if (type != platform::LogType::Log || GateOpen()) action();
}

bool KelvaneLog::IsGateOpen() { return GateOpen(); }
#if defined(HC_DEV_LOG) || defined(__EMSCRIPTEN__)
void KelvaneLog::SetGateForTests(bool open) { gateOpen = open; }
#endif

void KelvaneLog::Log(std::string_view message) {
    // The lambda needs a name: LogAction takes a non-const reference and keeps its address, so a
    // temporary would not compile. The other write methods follow the same pattern.
    auto action = [&] { platform::Debug::Log(message); };
    CheckLog(action);
}
void KelvaneLog::Log(std::string_view message, const platform::Object* context) {
    auto action = [&] { platform::Debug::Log(message, context); };
    CheckLog(action);
}
void KelvaneLog::LogWarning(std::string_view message) {
    auto action = [&] { platform::Debug::LogWarning(message); };
    CheckLog(platform::LogType::Warning, action);
}
void KelvaneLog::LogWarning(std::string_view message, const platform::Object* context) {
    auto action = [&] { platform::Debug::LogWarning(message, context); };
    CheckLog(platform::LogType::Warning, action);
}
void KelvaneLog::LogError(std::string_view message) {
    auto action = [&] { platform::Debug::LogError(message); };
    CheckLog(platform::LogType::Error, action);
}
void KelvaneLog::LogError(std::string_view message, const platform::Object* context) {
    auto action = [&] { platform::Debug::LogError(message, context); };
    CheckLog(platform::LogType::Error, action);
}
void KelvaneLog::LogException(const std::exception& error) {
    auto action = [&] { platform::Debug::LogException(error); };
    CheckLog(platform::LogType::Exception, action);
}
void KelvaneLog::LogException(std::exception_ptr error) {
    auto action = [&] { platform::Debug::LogException(error); };
    CheckLog(platform::LogType::Exception, action);
}

void KelvaneLog::Init() {
    auto& state = State();
    // The weak reference turns empty once the component is destroyed, so a later call passes this
    // check and sets everything up again.
    if (state.instance) return;
    auto& scenes = platform::Engine::Current().scenes();
    auto* object = platform::GameObject::CreateInScene("KelvaneLog [Created in runtime]", scenes.PersistentScene());
    state.instance = object->AddComponent<KelvaneLog>();
    // State outlives the component, so a repeated setup must drop the messages and the filter left
    // from the previous one.
    state.messages = ExtendedStack<Message>(c_BufferSize);
    SetHandlingEnabled(true);
    state.filter = platform::LogType::Error;
    state.guiEnabled = false;
    // A dev build keeps the whole engine output, where the open gate writes; the shipped one keeps
    // what someone has to act on.
    if (!GateOpen()) platform::Debug::SetOutput(platform::LogOutput::WarningsAndErrors);
}

void KelvaneLog::SetHandlingEnabled(bool enabled) {
    auto& state = State();
    state.handlingEnabled = enabled;
    // Disposing first keeps at most one subscription. Without it, enabling twice could store every
    // message twice.
    state.handling.Dispose();
    if (enabled)
        state.handling = platform::Debug::LogMessageReceived().Subscribe(
            [](const std::string& condition, const std::string& stackTrace, const platform::LogType& type) {
                HandleLog(condition, stackTrace, type);
            });
}

bool KelvaneLog::HandlingEnabled() { return State().handlingEnabled; }
void KelvaneLog::SetLogFilter(platform::LogType type) { State().filter = type; }
platform::LogType KelvaneLog::LogFilter() { return State().filter; }
bool KelvaneLog::GUIEnabled() { return State().guiEnabled; }

void KelvaneLog::HandleLog(const std::string& condition, const std::string& stackTrace, platform::LogType type) {
    auto& state = State();
    // Types are compared by their numeric value, so the filter relies on the order of the enum.
    // Exception is tested separately and is kept whatever the filter says.
    const bool keep = type == platform::LogType::Exception || static_cast<int>(type) <= static_cast<int>(state.filter);
    // With 100 messages held, the push makes 101 for a moment and then drops the oldest from the
    // back.
    if (keep) state.messages.Push(Message{type, condition, stackTrace});
}

void KelvaneLog::Clear() { State().messages.Clear(); }

// Matches are removed by equality of type, text and stack trace. An empty predicate clears the
// whole buffer.
void KelvaneLog::RemoveAll(const std::function<bool(const Message&)>& predicate) {
    State().messages.RemoweAll(predicate);
}

// This refers to the live buffer, which changes as messages arrive; use ToArray for a copy that
// stays fixed.
const ExtendedStack<KelvaneLog::Message>& KelvaneLog::CurrentMessages() { return State().messages; }

// Stops collecting along with the object, but leaves the messages and the filter in place.
void KelvaneLog::OnDestroy() { SetHandlingEnabled(false); }

}  // namespace kelvane::utils
