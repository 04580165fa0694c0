#pragma once
// Broadcaster: a process-wide publish/subscribe hub keyed by integer event codes. Listeners
// subscribe globally or on a target scene object; senders invoke a code with loosely typed
// parameters, globally or on a target. Targeted invocation never falls back to the global listeners.
// Problems (null targets, missing receivers) are logged at error severity and otherwise ignored.
// Main thread only.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace tarnwick::common::events {

namespace BroadcasterEventCodes {
constexpr int LoadingQueueFinished = -1;
}

// Parameters of one invocation; copied for each listener so reading with Next() in one listener
// does not move the position another listener sees.
class EventParams {
public:
    EventParams() = default;
    explicit EventParams(std::vector<std::any> args) : m_Args(std::move(args)) {}
    template <class... Args>
    static EventParams Of(Args&&... args) {
        return EventParams(std::vector<std::any>{std::any(std::forward<Args>(args))...});
    }
    static const EventParams Empty;

    const std::any& operator[](int index) const { return m_Args[static_cast<std::size_t>(index)]; }
    explicit operator const std::vector<std::any>&() const { return m_Args; }
    std::size_t Count() const { return m_Args.size(); }

    // The argument at `index` if it is a T, else T's empty value; an index past the end is logged.
    template <class T>
    T ElementAt(std::uint32_t index) const {
        if (index < m_Args.size()) {
            if (auto* value = std::any_cast<T>(&m_Args[index])) return *value;
            return T{};
        }
        LogIndexError(index, m_Args.size());
        return T{};
    }
    template <class T>
    T Next() {
        T value = ElementAt<T>(m_CurrentPosition);
        ++m_CurrentPosition;
        return value;
    }
    template <class T>
    T FirstOf() const {
        for (auto& arg : m_Args)
            if (auto* value = std::any_cast<T>(&arg)) return *value;
        return T{};
    }
    auto begin() const { return m_Args.begin(); }
    auto end() const { return m_Args.end(); }

private:
    static void LogIndexError(std::uint32_t index, std::size_t count);
    std::vector<std::any> m_Args;
    std::uint32_t m_CurrentPosition = 0;
};

// A listener: the operation and, for diagnostics, the class and name of the operation.
struct ListenerInfo {
    std::function<void(EventParams)> invoke;
    std::string declaringType = "<lambda>";
    std::string method = "Invoke";
};
using Listener = std::shared_ptr<const ListenerInfo>;
Listener MakeListener(std::function<void(EventParams)> invoke, std::string declaringType = "<lambda>",
                      std::string method = "Invoke");

class IBroadcaster {
public:
    virtual ~IBroadcaster() = default;
    virtual void SetListener(bool isSubscribe, int eventCode, const Listener& listener) = 0;
    virtual void AddListener(int eventCode, const Listener& listener) = 0;
    virtual void AddListener(const platform::GameObject* target, int eventCode, const Listener& listener) = 0;
    virtual void RemoveListener(int eventCode, const Listener& listener) = 0;
    virtual void RemoveListener(const platform::GameObject* target, int eventCode, const Listener& listener) = 0;
    virtual void Invoke(int eventCode, const EventParams& args) = 0;
    virtual void Invoke(const platform::Component* component, int eventCode, bool requireReceiver,
                        const EventParams& args) = 0;
    virtual void Invoke(const platform::GameObject* target, int eventCode, bool requireReceiver,
                        const EventParams& args) = 0;
    virtual void ClearAndRemoveAllListeners() = 0;
    virtual void PrintListenersFor(int eventCode) = 0;
};

class Broadcaster final : public IBroadcaster {
public:
    // One ordered list of listeners; it always starts with a built-in empty listener, which is
    // not counted.
    class InternalEvent {
    public:
        InternalEvent();
        int ListenerCount() const { return static_cast<int>(m_Event.size()) - 1; }
        bool IsEmpty() const { return ListenerCount() == 0; }
        void AddListener(const Listener& listener) { m_Event.push_back(listener); }
        void RemoveListener(const Listener& listener);  // the last occurrence
        void RemoveAllListeners();
        void Invoke(const EventParams& args) const;
        void PrintListeners() const;

    private:
        std::vector<Listener> m_Event;
    };

    class InternalEventCollection {
    public:
        void AddListener(int code, const Listener& listener);
        void RemoveListener(int code, const Listener& listener);
        bool Invoke(int code, const EventParams& args) const;
        void PrintListenersFor(int code) const;
        void Clear();
        bool Empty() const { return m_Events.empty(); }
        auto begin() const { return m_Events.begin(); }
        auto end() const { return m_Events.end(); }

    private:
        std::map<int, InternalEvent> m_Events;
    };

    static Broadcaster& Instance();

    void SetListener(bool isSubscribe, int eventCode, const Listener& listener) override;
    void AddListener(int eventCode, const Listener& listener) override;
    void AddListener(const platform::GameObject* target, int eventCode, const Listener& listener) override;
    void RemoveListener(int eventCode, const Listener& listener) override;
    void RemoveListener(const platform::GameObject* target, int eventCode, const Listener& listener) override;
    void Invoke(int eventCode, const EventParams& args) override;
    void Invoke(const platform::Component* component, int eventCode, bool requireReceiver,
                const EventParams& args) override;
    void Invoke(const platform::GameObject* target, int eventCode, bool requireReceiver,
                const EventParams& args) override;
    void ClearAndRemoveAllListeners() override;
    void PrintListenersFor(int eventCode) override;

private:
    InternalEventCollection m_DefaultEventCollection;
    std::unordered_map<std::int64_t, InternalEventCollection> m_TargetCollections;  // by instance id
};

}  // namespace tarnwick::common::events
