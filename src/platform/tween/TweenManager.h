#pragma once
// TweenManager: the running tweens of the current engine. It advances root tweens in the engine's
// frame and late tween phases, each by its own clock (game or real time), and drops ended ones.
// Made on first use for the current engine and released with that engine (a shutdown hook), so
// every test engine starts with no tweens. Tweens made during an update join at the end of it.
#include <memory>
#include <string>
#include <vector>

#include "platform/Reactive.h"
#include "platform/tween/TweenCore.h"

namespace platform {
class Engine;
}

namespace platform::tween {

class TweenManager {
public:
    // The manager of Engine::Current() (made on first use).
    static TweenManager& Instance();
    // The manager if one exists for the current engine, else null (never makes one).
    static TweenManager* Find();

    explicit TweenManager(Engine& engine);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    void Add(std::shared_ptr<detail::TweenCore> core);
    int KillTarget(const void* key, bool complete);
    int KillById(const std::string& id, bool complete);
    void KillAll(bool complete);
    bool IsTweening(const void* key) const;
    int ActiveCount() const;

    Engine& engine() const { return *_engine; }

private:
    void Update(UpdatePhase phase);
    void MergePending();
    template <class Match>
    int KillWhere(Match&& match, bool complete);

    Engine* _engine;
    std::vector<std::shared_ptr<detail::TweenCore>> _tweens;
    std::vector<std::shared_ptr<detail::TweenCore>> _pending;
    int _updating = 0;
    Subscription _frame, _late;
};

}  // namespace platform::tween
