#pragma once
// Encounter: the fight or finish push the player is in, and everything the systems started for it.
//
//   Begin(enemy)     the look-ahead met an enemy: the encounter in progress is settled first, then
//                    this one starts. Systems add its push timer, hit-point and colour tweens to
//                    Disposables() and say in OnSettle() how to jump to its end.
//   Settle()         ends the encounter in progress: the settle actions run once, in the order
//                    they were added (hit points take their end values, the pushed enemy stops),
//                    then Disposables() is cleared, so its timers are cancelled, never fired. A
//                    newer encounter settles the older one early; the push timer settles its own
//                    encounter when it fires.
//   Abandon()        drops the encounter without settling it (the level copy is going away).
// A timer or tween of an encounter therefore never acts on a later one. Main thread only.
#include <functional>
#include <vector>

#include "platform/Object.h"
#include "platform/Reactive.h"

namespace kelvane::hypercasual {

class EnemyInfo;

class Encounter {
public:
    void Begin(EnemyInfo* enemy);
    void Settle();
    void Abandon();

    bool InProgress() const { return _inProgress; }
    // The enemy (or finish block) of the encounter in progress; null when none is, or it is gone.
    EnemyInfo* Enemy() const;

    platform::DisposableBag& Disposables() { return _disposables; }
    void OnSettle(std::function<void()> action);

private:
    bool _inProgress = false;
    bool _settling = false;
    platform::Weak<EnemyInfo> _enemy;
    std::vector<std::function<void()>> _settleActions;
    platform::DisposableBag _disposables;
};

}  // namespace kelvane::hypercasual
