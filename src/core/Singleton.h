#pragma once
// Singleton<T>: the one component of class T, found in the loaded scenes or created on the persistent
// object "<full name of T> (Singleton)". Once the instance is destroyed or the application quits,
// Instance() logs "[Singleton] Instance '<name>' already destroyed. Returning null." and returns null
// for the rest of that engine's life (a new engine, as in tests, starts afresh). Main thread only.
#include <string>

#include "core/TypeName.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Scene.h"

namespace tarnwick::common {

template <class T>
class Singleton : public platform::Component {
public:
    static T* Instance() {
        Hook();
        Watch();
        if (m_ShuttingDown) {
            platform::Debug::LogWarning("[Singleton] Instance '" + FullTypeName<T>() +
                                        "' already destroyed. Returning null.");
            return nullptr;
        }
        if (T* live = m_Instance.Get()) return live;
        auto& engine = platform::Engine::Current();
        T* found = engine.scenes().template FindObjectOfType<T>();
        if (!found) {
            auto* object = platform::GameObject::CreateInScene(FullTypeName<T>() + " (Singleton)",
                                                               engine.scenes().PersistentScene());
            found = object->template AddComponent<T>();
        }
        m_Instance = found;
        return found;
    }
    static bool IsShuttingDown() { return m_ShuttingDown; }

protected:
    void OnDestroy() override {
        if (m_Instance.Get() == static_cast<T*>(this)) m_ShuttingDown = true;
    }

private:
    static void Hook() {
        if (m_Hooked) return;
        m_Hooked = true;
        platform::Engine::AddShutdownHook([] {
            m_Instance.Reset();
            m_ShuttingDown = false;
            m_QuitSubscription.Dispose();
            m_QuitEngine = nullptr;
        });
    }
    // The application quitting counts as shutting down.
    static void Watch() {
        auto& engine = platform::Engine::Current();
        if (m_QuitEngine == &engine) return;
        m_QuitEngine = &engine;
        m_QuitSubscription = engine.OnQuit().Subscribe([] { m_ShuttingDown = true; });
    }

    static inline platform::Weak<T> m_Instance;
    static inline bool m_ShuttingDown = false;
    static inline bool m_Hooked = false;
    static inline platform::Subscription m_QuitSubscription;
    static inline platform::Engine* m_QuitEngine = nullptr;
};

}  // namespace tarnwick::common
