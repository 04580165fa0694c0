#pragma once
// The internals behind tween handles: the shared state of one tween (TweenCore), the value tweener
// template and the sequence. Callers use Tween.h; this header is for the library and its helpers.
//
// Time model. A tween waits `delay` seconds, then runs `loops` loops of LoopDuration() seconds
// (loops < 0: without end). `position` counts seconds since the delay ended, 0..FullDuration().
// Render(prev, pos) puts the target where it belongs at `pos`; all state it needs was captured by
// Startup() when the delay ended, so the same position always gives the same value.
// A killed tween stays in its owner's list until the owner's next update compacts it, so a tween
// can be killed from inside its own callbacks.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/tween/Ease.h"

namespace platform::tween {

// Which of the engine's tween phases advances a tween: after the frame's updates, or after LateUpdate.
enum class UpdatePhase { Frame, Late };
// How a loop follows the one before: from the start again, back and forth, or on from where it ended.
enum class LoopType { Restart, Yoyo, Incremental };

namespace detail {

// What a tween animates or belongs to: Kill(target) finds it by `key`, and the tween ends silently
// once a watched lifetime is over (a destroyed scene object, a released shared resource).
struct TargetLink {
    const void* key = nullptr;
    const void* ownerKey = nullptr;           // the GameObject of a component target
    platform::Weak<platform::Object> object;  // watched when set
    bool watchesObject = false;
    std::weak_ptr<const void> life;
    bool watchesLife = false;

    bool Alive() const {
        if (watchesObject && !object) return false;
        return !watchesLife || !life.expired();
    }
    bool Matches(const void* k) const { return k && (k == key || k == ownerKey); }
};

TargetLink LinkTo(Object* object);

class TweenCore {
public:
    TweenCore();
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // Settings (read on every update, so a change applies from the next one).
    Ease ease = kDefaultEase;
    std::function<float(float)> customEase;  // replaces `ease` when set
    double delay = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    UpdatePhase phase = UpdatePhase::Frame;
    bool realTime = false;  // unscaled time: ignores the time scale
    bool relative = false;  // the end value is an offset from the start value
    std::string id;
    TargetLink target;
    std::vector<TargetLink> extraLinks;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // State.
    bool playing = true;
    bool started = false;    // Startup ran (the delay is over)
    bool completed = false;  // reached its end (nested: in the current loop of its sequence)
    bool killed = false;
    bool nested = false;  // owned by a sequence, which drives it
    double delayElapsed = 0;
    double position = 0;

    virtual double LoopDuration() const = 0;
    double FullDuration() const;
    bool EndlessLoops() const { return loops < 0 && LoopDuration() > 0; }
    int LoopCount() const { return LoopDuration() > 0 ? loops : 1; }
    bool LinksAlive() const;
    bool MatchesTarget(const void* key) const;
    float Eased(float t) const;

    // Root tweens: advance by `dt` seconds of their clock.
    void Advance(double dt);
    // Jumps to the end (the end of the current loop when loops are endless), fires OnComplete, kills.
    void Complete();
    // Ends the tween where it stands and fires OnKill.
    void Kill();
    // Ends the tween without any callback (its target is gone, or its world is shutting down).
    void KillSilently();

    // Nested tweens: put the tween at `local` seconds of its own timeline (delay included).
    void RenderNested(double local, bool forward);
    // A restarting sequence puts its tweens back to their start values.
    void RewindNested();

protected:
    virtual void Startup() = 0;
    virtual void Render(double prev, double pos) = 0;
    // The loop index and progress (0..1, before easing) at `pos`; the end of the last loop is exact.
    void Locate(double pos, int& loop, float& t) const;
    // Runs a callback; an exception in it is logged and ends nothing else.
    static void Invoke(const std::function<void()>& callback);
    virtual void OnKilled() {}

private:
    void Begin();
    void GoTo(double pos);
};

// Arithmetic a value tweener needs: Offset(start, change, e) = start + change * e.
template <class T>
struct ValueTraits {
    static T Offset(const T& start, const T& change, float e) { return start + change * e; }
    static T Change(const T& start, const T& end) { return end - start; }
    static T Add(const T& a, const T& b) { return a + b; }
    static T Times(const T& change, int n) { return change * static_cast<float>(n); }
};
template <>
struct ValueTraits<int> {
    static int Offset(int start, int change, float e);  // rounded to the nearest integer
    static int Change(int start, int end) { return end - start; }
    static int Add(int a, int b) { return a + b; }
    static int Times(int change, int n) { return change * n; }
};

// Tweens a value from its getter's reading (or an explicit start) to an end value.
template <class T>
class Tweener : public TweenCore {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    Tweener(Getter getter, Setter setter, T endValue, double duration)
        : _getter(std::move(getter)), _setter(std::move(setter)), _endInput(endValue), _duration(duration) {}

    double LoopDuration() const override { return _duration; }
    void SetFrom(const T& from) {
        _from = from;
        _hasFrom = true;
    }
    const T& StartValue() const { return _start; }
    const T& EndValue() const { return _end; }

protected:
    void Startup() override {
        _start = _hasFrom ? _from : _getter();
        _end = relative ? ValueTraits<T>::Add(_start, _endInput) : _endInput;
        AdjustEnd(_start, _end);
        _change = ValueTraits<T>::Change(_start, _end);
    }
    void Render(double, double pos) override {
        int loop = 0;
        float t = 1;
        Locate(pos, loop, t);
        if (loopType == LoopType::Yoyo && loop % 2 == 1) t = 1.0f - t;
        T base = _start;
        if (loopType == LoopType::Incremental && loop > 0)
            base = ValueTraits<T>::Add(_start, ValueTraits<T>::Times(_change, loop));
        _setter(ValueTraits<T>::Offset(base, _change, Eased(t)));
    }
    // A hook for tweeners whose end depends on the start (shortest-way rotation).
    virtual void AdjustEnd(const T&, T&) {}

private:
    Getter _getter;
    Setter _setter;
    T _endInput;
    T _from{};
    bool _hasFrom = false;
    T _start{}, _end{}, _change{};
    double _duration;
};

// Tweens and callbacks placed on one timeline. Its own timeline runs linearly; ease its tweens.
class SequenceCore : public TweenCore {
public:
    SequenceCore();

    void Insert(double at, std::shared_ptr<TweenCore> tween);
    void InsertCallback(double at, std::function<void()> callback);
    void Append(std::shared_ptr<TweenCore> tween) { Insert(_duration, std::move(tween)); }
    void Join(std::shared_ptr<TweenCore> tween) { Insert(_lastStart, std::move(tween)); }
    void AppendInterval(double seconds);
    double LoopDuration() const override { return _duration; }
    // True when this sequence or one of its tweens animates `key`.
    bool HasTweenOf(const void* key) const;

protected:
    void Startup() override;
    void Render(double prev, double pos) override;
    void OnKilled() override;

private:
    struct Item {
        double start = 0;
        double end = 0;
        std::shared_ptr<TweenCore> tween;  // or a callback
        std::function<void()> callback;
    };
    void CheckOpen() const;
    // Runs the sequence from loop time `a` to `b` (a <= b) in `loop`, including time `a` when asked.
    void Segment(int loop, double a, double b, bool includeStart);
    void Rewind();

    std::vector<Item> _items;
    double _duration = 0;
    double _lastStart = 0;
    int _renderedLoop = -1;  // none yet
};

}  // namespace detail
}  // namespace platform::tween
