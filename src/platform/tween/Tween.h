#pragma once
// Tweens: values that move from where they are to where they should be over time, driven by the
// engine's two tween phases (see Engine.h: after the frame's updates, and after LateUpdate).
//
//   Tween     a weak handle to one running tween (or sequence). Safe to keep after the tween ended:
//             every call on an ended tween does nothing and IsActive() reads false. Setters chain:
//               tween::To(get, set, 1.0f, 0.5f).SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete(done);
//   Sequence  a Tween that plays other tweens and callbacks on one timeline (Append, Join, Insert,
//             AppendInterval, AppendCallback). Tweens added to it are driven by it alone.
//
// Defaults: ease kDefaultEase (OutQuad), frame phase, game (scaled) time, no delay, one loop.
// A tween starts from its getter's value when its delay ends. It plays on its own; Pause/Play hold
// and resume it. Callbacks: OnStart (the delay ended), OnUpdate (after every update), OnStepComplete
// (a loop ended), OnComplete (the end was reached, or Complete()), OnKill (the tween ended for any
// reason below). A tween whose target (or linked object) is destroyed ends silently with no
// callback, because its callbacks usually belong to that target.
// Transform, material and shake shortcuts are in Shortcuts.h. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/Errors.h"
#include "platform/tween/TweenCore.h"

namespace platform {
class Object;
}

namespace platform::tween {

class Tween {
public:
    Tween() = default;
    explicit Tween(std::weak_ptr<detail::TweenCore> core) : _core(std::move(core)) {}

    // Exists and has not ended (completed or killed).
    bool IsActive() const;
    // Active and not paused (a tween in its delay counts as playing).
    bool IsPlaying() const;
    explicit operator bool() const { return IsActive(); }

    // Settings. Ease, delay, loops, relative and the start value apply only before the tween starts.
    Tween& SetEase(Ease ease);
    Tween& SetEase(std::function<float(float)> curve);  // a custom curve over [0, 1]
    Tween& SetDelay(float seconds);
    // `loops` >= 1, or -1 for endless.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The phase that advances the tween, and whether it counts real (unscaled) time.
    Tween& SetUpdate(UpdatePhase phase, bool realTime = false);
    Tween& SetUpdate(bool realTime);
    Tween& SetRelative(bool relative = true);
    // The object Kill(target) finds this tween by; the tween ends silently when it is destroyed.
    Tween& SetTarget(Object* target);
    // One more object whose destruction ends the tween silently (it is not a Kill key).
    Tween& SetLink(Object* link);
    Tween& SetId(std::string id);

    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnStepComplete(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);

    // Control. A tween inside a sequence is controlled through its sequence (these log a warning).
    void Pause();
    void Play();
    // Ends the tween where it stands (complete: jumps to the end first, firing OnComplete).
    void Kill(bool complete = false);
    // Jumps to the end value, fires OnComplete, and ends. Endless loops end at the end of this loop.
    void Complete();

    // Seconds of one loop (0 for an ended tween), and seconds played since the delay ended.
    float Duration() const;
    float Elapsed() const;

    const std::weak_ptr<detail::TweenCore>& Core() const { return _core; }

protected:
    std::shared_ptr<detail::TweenCore> Lock() const;
    // The core, or null when the tween ended or is driven by a sequence (then logs `what`).
    std::shared_ptr<detail::TweenCore> RootCore(const char* what) const;

    std::weak_ptr<detail::TweenCore> _core;
};

class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::weak_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}

    // Tweens go in before the sequence starts (its first update); the same tween goes in once.
    // An empty or ended tween is an ArgumentNullError, endless loops or a late change an
    // InvalidOperationError, a negative time an OutOfRangeError.
    Sequence& Append(const Tween& tween);
    // At the start of the tween appended or inserted last.
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atSeconds, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

private:
    std::shared_ptr<detail::SequenceCore> Body() const;
};

// A new, empty sequence (it starts playing in the next tween phase).
Sequence NewSequence();

// Tweens a value from getter() to `endValue` over `duration` seconds; setter receives each value.
// T: float, int (rounded), glm::vec2/vec3/vec4, Color, or any type with +, - and * float.
template <class T>
Tween To(std::function<T()> getter, std::function<void(const T&)> setter, T endValue, float duration);
// Tweens from `from` to `to`, handing every value to `onValue`.
template <class T>
Tween Value(T from, T to, float duration, std::function<void(const T&)> onValue);

// Ends every tween whose target is `target` (or whose target's GameObject is `target`);
// returns how many ended. complete: jump them to their ends first.
int Kill(const Object* target, bool complete = false);
int KillById(const std::string& id, bool complete = false);
void KillAll(bool complete = false);
// True when a running tween (or a tween inside a running sequence) animates `target`.
bool IsTweening(const Object* target);
// Running root tweens and sequences.
int ActiveCount();

namespace detail {
// Adds a new core to the current engine's tween list and returns its handle.
std::weak_ptr<TweenCore> Register(std::shared_ptr<TweenCore> core);
void CheckDuration(float duration, const char* what);
}  // namespace detail

template <class T>
Tween To(std::function<T()> getter, std::function<void(const T&)> setter, T endValue, float duration) {
    if (!getter) throw ArgumentNullError("getter");
    if (!setter) throw ArgumentNullError("setter");
    detail::CheckDuration(duration, "duration");
    return Tween(
        detail::Register(std::make_shared<detail::Tweener<T>>(std::move(getter), std::move(setter), endValue, duration)));
}

template <class T>
Tween Value(T from, T to, float duration, std::function<void(const T&)> onValue) {
    if (!onValue) throw ArgumentNullError("onValue");
    detail::CheckDuration(duration, "duration");
    auto core = std::make_shared<detail::Tweener<T>>([from] { return from; }, std::move(onValue), to, duration);
    core->SetFrom(from);
    return Tween(detail::Register(std::move(core)));
}

}  // namespace platform::tween
