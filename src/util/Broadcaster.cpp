/*
 * Routes integer event codes to ordered listener lists, held in one global collection and in one
 * collection per target instance id. Removing the last listener erases its code entry, and for a
 * target the emptied collection too, so a missing entry means nobody is listening. Invocation runs
 * on copies of these containers, which lets a listener subscribe, unsubscribe or clear everything
 * while it is being called.
 */
#include "util/Broadcaster.h"

#include <algorithm>

#include "util/KelvaneLog.h"

namespace tarnwick::common::events {

using kelvane::utils::KelvaneLog;

const EventParams EventParams::Empty{};

// Defined out of line, so the ElementAt template can report without the header including the log.
// With 2 arguments, index 2 is already past the end.
void EventParams::LogIndexError(std::uint32_t index, std::size_t count) {
    KelvaneLog::LogErrorFormat("Index is {0} but args count is {1}", index, count);
}

// Each call makes a distinct listener, and removal compares pointers, not functions. Callers must
// keep the returned Listener to be able to unsubscribe.
Listener MakeListener(std::function<void(EventParams)> invoke, std::string declaringType, std::string method) {
    return std::make_shared<const ListenerInfo>(
        ListenerInfo{std::move(invoke), std::move(declaringType), std::move(method)});
}

namespace {
const Listener& BuiltInListener() {
    static const Listener listener = MakeListener([](const EventParams&) {}, "Broadcaster", "Empty");
    return listener;
}
}  // namespace

// Slot 0 holds the placeholder for the life of the event. The count, the removal loop, the reset
// and the printout all rely on it being there.
Broadcaster::InternalEvent::InternalEvent() { m_Event.push_back(BuiltInListener()); }

void Broadcaster::InternalEvent::RemoveListener(const Listener& listener) {
    // Walks back from the end and stops before slot 0: with size 3 it checks 2, then 1. A listener
    // added twice loses only its latest registration, so each add needs its own remove.
    for (std::size_t i = m_Event.size(); i-- > 1;) {
        if (m_Event[i] == listener) {
            m_Event.erase(m_Event.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void Broadcaster::InternalEvent::RemoveAllListeners() { m_Event.resize(1); }

void Broadcaster::InternalEvent::Invoke(const EventParams& args) const {
    // A snapshot: listeners added or removed meanwhile take part from the next invocation.
    const auto listeners = m_Event;
    // A listener removed earlier in the same round is still called, kept alive by the snapshot's
    // shared pointer. An exception from a listener ends the round and reaches the sender.
    for (auto& listener : listeners) listener->invoke(args);
}

void Broadcaster::InternalEvent::PrintListeners() const {
    for (std::size_t i = 1; i < m_Event.size(); ++i)
        KelvaneLog::LogErrorFormat("{0}.{1}", m_Event[i]->declaringType, m_Event[i]->method);
}

void Broadcaster::InternalEventCollection::AddListener(int code, const Listener& listener) {
    // The first listener for a code creates its event, placeholder included. Duplicates are kept
    // and called once per registration.
    m_Events[code].AddListener(listener);
}

void Broadcaster::InternalEventCollection::RemoveListener(int code, const Listener& listener) {
    auto it = m_Events.find(code);
    if (it == m_Events.end()) return;
    it->second.RemoveListener(listener);
    if (it->second.IsEmpty()) m_Events.erase(it);
}

// Returns false only when the code has no entry, which the targeted Invoke uses to report a
// missing receiver.
bool Broadcaster::InternalEventCollection::Invoke(int code, const EventParams& args) const {
    auto it = m_Events.find(code);
    if (it == m_Events.end()) return false;
    const InternalEvent event = it->second;  // survives listeners that remove it
    event.Invoke(args);
    return true;
}

void Broadcaster::InternalEventCollection::PrintListenersFor(int code) const {
    auto it = m_Events.find(code);
    if (it == m_Events.end()) {
        KelvaneLog::LogErrorFormat("No listeners for event with code {0}", code);
        return;
    }
    it->second.PrintListeners();
}

// An invocation already under way works on its own copy and still runs to its end.
void Broadcaster::InternalEventCollection::Clear() {
    for (auto& [code, event] : m_Events) event.RemoveAllListeners();
    m_Events.clear();
}

Broadcaster& Broadcaster::Instance() {
    static Broadcaster instance;
    return instance;
}

// Covers global listeners only. Pass the same Listener object for both directions, or the removal
// finds nothing.
void Broadcaster::SetListener(bool isSubscribe, int eventCode, const Listener& listener) {
    if (isSubscribe)
        AddListener(eventCode, listener);
    else
        RemoveListener(eventCode, listener);
}

void Broadcaster::AddListener(int eventCode, const Listener& listener) {
    m_DefaultEventCollection.AddListener(eventCode, listener);
}

void Broadcaster::AddListener(const platform::GameObject* target, int eventCode, const Listener& listener) {
    if (!target) {
        KelvaneLog::LogError("Trying to add listener, but target game object in null");
        return;
    }
    // Keyed by id, not by pointer. An entry stays until its listeners are removed or everything is
    // cleared.
    m_TargetCollections[target->InstanceId()].AddListener(eventCode, listener);
}

void Broadcaster::RemoveListener(int eventCode, const Listener& listener) {
    m_DefaultEventCollection.RemoveListener(eventCode, listener);
}

void Broadcaster::RemoveListener(const platform::GameObject* target, int eventCode, const Listener& listener) {
    if (!target) {
        KelvaneLog::LogError("Trying to remove listener, but target game object in null");
        return;
    }
    auto it = m_TargetCollections.find(target->InstanceId());
    if (it == m_TargetCollections.end()) return;
    it->second.RemoveListener(eventCode, listener);
    // Keeps the targeted Invoke's lookup truthful: an emptied collection left here would count as
    // a registered target.
    if (it->second.Empty()) m_TargetCollections.erase(it);
}

// The result is dropped, so a global event without listeners passes silently.
void Broadcaster::Invoke(int eventCode, const EventParams& args) { m_DefaultEventCollection.Invoke(eventCode, args); }

void Broadcaster::Invoke(const platform::Component* component, int eventCode, bool requireReceiver,
                         const EventParams& args) {
    if (!component) {
        KelvaneLog::LogError("Target component is null");
        return;
    }
    // A component without a game object is caught by the null check in the overload called here.
    Invoke(component->gameObject(), eventCode, requireReceiver, args);
}

void Broadcaster::Invoke(const platform::GameObject* target, int eventCode, bool requireReceiver,
                         const EventParams& args) {
    if (!target) {
        KelvaneLog::LogError("Target game object is null");
        return;
    }
    auto it = m_TargetCollections.find(target->InstanceId());
    if (it == m_TargetCollections.end()) {
        if (requireReceiver) KelvaneLog::LogErrorFormat("Target game object {0} doesn't registered", target->name());
        return;
    }
    // Copied because a listener may erase this target's entry while the collection is still being
    // invoked.
    const InternalEventCollection collection = it->second;
    // The invocation must stay on the left of the &&, so that listeners run even when no receiver
    // is required.
    if (!collection.Invoke(eventCode, args) && requireReceiver)
        KelvaneLog::LogErrorFormat("Unable to find any event with code {0} that is registered for game object {1}",
                                   eventCode, target->name());
}

void Broadcaster::ClearAndRemoveAllListeners() {
    m_DefaultEventCollection.Clear();
    for (auto& [id, collection] : m_TargetCollections) collection.Clear();
    m_TargetCollections.clear();
}

// Looks at global listeners only; those registered on a target are not listed.
void Broadcaster::PrintListenersFor(int eventCode) { m_DefaultEventCollection.PrintListenersFor(eventCode); }

}  // namespace tarnwick::common::events
