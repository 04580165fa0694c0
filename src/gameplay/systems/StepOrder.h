#pragma once
// StepOrder: the order of one fixed step of the gameplay, in one table.
//
// The engine fires the fixed tick phase by phase, lower phases first (platform/Engine.h), so a
// system that works in the fixed step subscribes to its phase here and the order holds whatever
// order the systems were added in or became ready in:
//   LookAhead  SRayCast casts one movement step ahead and fires the stops (wall, enemy, food) and
//              the finish line, which settle where the player stands before it moves;
//   Movement   SMovement moves the player by MoveDirection * currentSpeed * fixedDeltaTime.
// Pushed enemies, the camera and the tweens are not fixed-step work: they run in the frame and
// late phases. A new fixed-step behaviour takes the phase whose output it reads, or a new
// enumerator placed where it must run.
#include "platform/Engine.h"
#include "platform/Reactive.h"

namespace kelvane::hypercasual {

enum class StepPhase : int {
    LookAhead = 1,  // after the engine's own phase 0
    Movement = 2,
};

// The fixed tick of `phase` on the current engine.
inline platform::Signal<>& FixedStep(StepPhase phase) {
    return platform::Engine::Current().OnFixedTick(static_cast<int>(phase));
}

}  // namespace kelvane::hypercasual
