/*
 * Turns elapsed seconds into a position on a tween's timeline, then renders that position and
 * fires the callbacks that belong to it. A root tween is fed by Advance, which waits out the
 * delay, runs Begin and passes the new position to GoTo. A nested tween is moved by its sequence
 * through RenderNested instead, and the nested flag keeps the two paths apart. Both reach the
 * virtual Render, which a sequence implements by cutting the step into loops and handing each
 * stretch to its items. Callbacks may kill the tween they belong to, so killed is read again after
 * they run.
 */
#include "platform/tween/TweenCore.h"

#include <algorithm>
#include <cmath>

#include "platform/Component.h"
#include "platform/Errors.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace platform::tween::detail {

TargetLink LinkTo(Object* object) {
    TargetLink link;
    if (!object) return link;
    link.key = object;
    link.object = object;
    // Tells a link that never had an object, which counts as alive, from one whose object is gone.
    link.watchesObject = true;
    // A component also matches by its GameObject, so a kill aimed at the GameObject finds tweens
    // on its components.
    if (auto* component = dynamic_cast<Component*>(object)) link.ownerKey = component->gameObject();
    return link;
}

// Rounds the scaled change, not the sum: start 10, change 5, e 0.5 gives lround(2.5) = 3, so 13.
int ValueTraits<int>::Offset(int start, int change, float e) {
    return start + static_cast<int>(std::lround(static_cast<double>(change) * e));
}

// ---- TweenCore ----------------------------------------------------------------------------

TweenCore::TweenCore() = default;

// A loop count of 0 still plays once, and a zero-length tween is never endless, so its full
// duration is 0.
double TweenCore::FullDuration() const {
    if (EndlessLoops()) return std::numeric_limits<double>::infinity();
    return LoopDuration() * std::max(1, LoopCount());
}

bool TweenCore::LinksAlive() const {
    if (!target.Alive()) return false;
    for (auto& link : extraLinks)
        if (!link.Alive()) return false;
    return true;
}

bool TweenCore::MatchesTarget(const void* key) const { return target.Matches(key); }

// A custom curve is handed values within [0, 1] only; the built-in ease receives t unchanged.
float TweenCore::Eased(float t) const {
    if (customEase) {
        if (t <= 0.0f) return customEase(0.0f);
        return customEase(std::min(t, 1.0f));
    }
    return Evaluate(ease, t);
}

void TweenCore::Locate(double pos, int& loop, float& t) const {
    double d = LoopDuration();
    if (d <= 0) {
        loop = 0;
        t = 1;
        return;
    }
    // Without this case the final position would wrap to the start of a loop that does not exist:
    // 3 loops of 2 s at 6 s must give loop 2, t 1, not loop 3, t 0.
    if (!EndlessLoops() && pos >= FullDuration()) {
        loop = std::max(1, LoopCount()) - 1;
        t = 1;
        return;
    }
    // With 2 s loops, position 5 gives loop 2 and t 0.5. The cap keeps the cast to int in range
    // for endless tweens.
    double whole = std::floor(pos / d);
    loop = static_cast<int>(std::min(whole, 2.0e9));
    t = static_cast<float>((pos - whole * d) / d);
}

void TweenCore::Invoke(const std::function<void()>& callback) {
    if (!callback) return;
    try {
        callback();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
}

void TweenCore::Begin() {
    // Set before Startup and onStart run, so a sequence already refuses new items while they do.
    started = true;
    Startup();
    Invoke(onStart);
}

void TweenCore::Advance(double dt) {
    if (killed || !playing || nested) return;
    if (!LinksAlive()) {
        KillSilently();
        return;
    }
    if (!started) {
        delayElapsed += dt;
        if (delayElapsed < delay) return;
        // Time beyond the delay is played, not lost: delay 0.1 and a first step of 0.25 start the
        // tween at 0.15.
        dt = delayElapsed - delay;
        Begin();
        if (killed) return;
    }
    GoTo(position + dt);
}

void TweenCore::GoTo(double pos) {
    double full = FullDuration();
    bool done = pos >= full;
    if (done) pos = full;
    double d = LoopDuration();
    double prev = position;
    // Stored before rendering, so setters and callbacks that ask for the elapsed time read the new
    // position.
    position = pos;
    Render(prev, pos);
    if (killed) return;
    Invoke(onUpdate);
    if (killed) return;
    // A loop boundary was crossed when the whole-loop count grew: with 1 s loops, 0.9 to 1.1 goes
    // from 0 to 1. The final end is covered by done.
    bool loopEnded = done || (d > 0 && std::floor(pos / d) > std::floor(prev / d));
    if (loopEnded) {
        Invoke(onStepComplete);
        if (killed) return;
    }
    if (done) {
        completed = true;
        Invoke(onComplete);
        Kill();
    }
}

void TweenCore::Complete() {
    if (killed || nested) return;
    if (!LinksAlive()) {
        KillSilently();
        return;
    }
    if (!started) {
        Begin();
        if (killed) return;
    }
    if (EndlessLoops()) {
        // End at the end of the loop that is playing now.
        double d = LoopDuration();
        // Makes the loop count finite, so FullDuration is no longer infinite: position 2.5 with 1
        // s loops gives 3 loops and an end at 3.
        loops = static_cast<int>(std::floor(position / d)) + 1;
    }
    GoTo(FullDuration());
}

void TweenCore::Kill() {
    if (killed) return;
    // Set before onKill runs, so a callback that kills the same tween again returns at once
    // instead of recursing.
    killed = true;
    playing = false;
    Invoke(onKill);
    OnKilled();
}

void TweenCore::KillSilently() {
    if (killed) return;
    killed = true;
    playing = false;
    OnKilled();
}

void TweenCore::RenderNested(double local, bool forward) {
    if (killed) return;
    if (!LinksAlive()) {
        KillSilently();
        return;
    }
    double t = local - delay;
    // Inside the delay an unstarted tween leaves its target alone. One that already started is
    // being played backwards past its beginning, so it is held at its start value.
    if (t < 0) {
        if (!started) return;
        t = 0;
    }
    if (!started) {
        Begin();
        if (killed) return;
    }
    double full = FullDuration();
    if (t > full) t = full;
    double prev = position;
    position = t;
    Render(prev, t);
    if (killed) return;
    Invoke(onUpdate);
    // Ends without Kill, because a later loop of the sequence may play this tween again. The
    // completed flag stops onComplete from repeating until RewindNested clears it.
    if (forward && t >= full && !completed) {
        completed = true;
        Invoke(onComplete);
    }
}

void TweenCore::RewindNested() {
    completed = false;
    // The tween stays started, so the start value captured the first time is used again in the
    // next loop.
    if (started && !killed) {
        double prev = position;
        position = 0;
        Render(prev, 0);
    }
}

// ---- SequenceCore ---------------------------------------------------------------------------

SequenceCore::SequenceCore() { ease = Ease::Linear; }

void SequenceCore::CheckOpen() const {
    if (started) throw InvalidOperationError("A sequence cannot change once it has started");
    if (killed) throw InvalidOperationError("A sequence cannot change once it has ended");
}

// All checks come before the first write, so a rejected tween and the sequence both stay as they
// were.
void SequenceCore::Insert(double at, std::shared_ptr<TweenCore> tween) {
    CheckOpen();
    if (!tween || tween->killed) throw ArgumentNullError("tween");
    if (at < 0) throw OutOfRangeError("A sequence time must not be negative, got " + std::to_string(at));
    if (tween.get() == this) throw InvalidOperationError("A sequence cannot contain itself");
    if (tween->nested) throw InvalidOperationError("The tween already belongs to a sequence");
    if (tween->started) throw InvalidOperationError("The tween has already started; add tweens before they run");
    if (tween->EndlessLoops()) throw InvalidOperationError("A tween inside a sequence cannot loop without end");
    tween->nested = true;
    // Computed once, so delay and loops must be set before insertion. At 1 s, a 0.5 s delay and
    // two 1 s loops end at 3.5.
    double end = at + tween->delay + tween->FullDuration();
    _items.push_back(Item{at, end, std::move(tween), nullptr});
    _lastStart = at;
    _duration = std::max(_duration, end);
}

void SequenceCore::InsertCallback(double at, std::function<void()> callback) {
    CheckOpen();
    if (!callback) throw ArgumentNullError("callback");
    if (at < 0) throw OutOfRangeError("A sequence time must not be negative, got " + std::to_string(at));
    // _lastStart is left alone, so a following Join still lines up with the last tween, not with
    // this callback.
    _items.push_back(Item{at, at, nullptr, std::move(callback)});
    _duration = std::max(_duration, at);
}

void SequenceCore::AppendInterval(double seconds) {
    CheckOpen();
    if (seconds < 0) throw OutOfRangeError("An interval must not be negative, got " + std::to_string(seconds));
    // No item is stored; the longer duration alone moves the place where the next Append lands.
    _duration += seconds;
}

bool SequenceCore::HasTweenOf(const void* key) const {
    if (MatchesTarget(key)) return true;
    for (auto& item : _items) {
        if (!item.tween || item.tween->killed) continue;
        if (item.tween->MatchesTarget(key)) return true;
        if (auto* inner = dynamic_cast<const SequenceCore*>(item.tween.get()); inner && inner->HasTweenOf(key))
            return true;
    }
    return false;
}

void SequenceCore::Startup() {
    // Segment relies on start order. The stable sort keeps items with equal starts in the order
    // they were added.
    std::stable_sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) { return a.start < b.start; });
}

void SequenceCore::Render(double prev, double pos) {
    double d = _duration;
    bool yoyo = loopType == LoopType::Yoyo;
    auto locate = [&](double p, int& loop, double& local) {
        if (d <= 0) {
            loop = 0;
            local = 0;
        } else if (!EndlessLoops() && p >= FullDuration()) {
            loop = std::max(1, LoopCount()) - 1;
            local = d;
        } else {
            double whole = std::floor(p / d);
            loop = static_cast<int>(std::min(whole, 2.0e9));
            local = p - whole * d;
        }
    };
    int fromLoop = 0, toLoop = 0;
    double from = 0, to = 0;
    // Only the first render includes its starting instant; later ones begin where the previous one
    // stopped, and that instant has already run.
    bool includeStart = _renderedLoop < 0;
    if (!includeStart) locate(prev, fromLoop, from);
    locate(pos, toLoop, to);
    if (toLoop < fromLoop) return;
    int loop = fromLoop;
    // Plays every loop the step crosses. With 2 s restarting loops, 1.5 to 4.5 runs 1.5..2 of loop
    // 0, all of loop 1, then 0..0.5 of loop 2.
    while (loop < toLoop && !killed) {
        Segment(loop, from, d, includeStart);
        ++loop;
        // A yoyo loop continues backwards from where the items stand, so they must not be reset.
        if (!yoyo) Rewind();
        from = 0;
        includeStart = true;
    }
    if (!killed) Segment(loop, from, to, includeStart);
    _renderedLoop = toLoop;
}

void SequenceCore::Segment(int loop, double a, double b, bool includeStart) {
    bool forward = !(loopType == LoopType::Yoyo && loop % 2 == 1);
    if (forward) {
        for (std::size_t i = 0; i < _items.size() && !killed; ++i) {
            Item& item = _items[i];
            if (item.callback) {
                // The stretch is open at a and closed at b, so a callback at 1.0 fires in the step
                // 0.5..1.0 and not again in 1.0..1.2.
                if ((includeStart ? item.start >= a : item.start > a) && item.start <= b) Invoke(item.callback);
                continue;
            }
            bool touches = includeStart ? item.end >= a : item.end > a;
            if (!touches || item.start > b) continue;
            // The clamp lands a tween exactly on its end when the step jumps past it: for an item
            // from 1 to 2 and b = 2.5, local time is 1, not 1.5.
            item.tween->RenderNested(std::clamp(b - item.start, 0.0, item.end - item.start), true);
        }
    } else {
        // Played backwards: loop time a..b is sequence time d-a down to d-b.
        double hi = _duration - a, lo = _duration - b;
        for (std::size_t n = _items.size(); n > 0 && !killed; --n) {
            Item& item = _items[n - 1];
            if (item.callback) {
                if ((includeStart ? item.start <= hi : item.start < hi) && item.start >= lo) Invoke(item.callback);
                continue;
            }
            bool touches = includeStart ? item.start <= hi : item.start < hi;
            if (!touches || item.end < lo) continue;
            item.tween->RenderNested(std::clamp(lo - item.start, 0.0, item.end - item.start), false);
        }
    }
}

void SequenceCore::Rewind() {
    // Goes from last to first so that, when several tweens share a value, the earliest writes last
    // and its start value remains.
    for (std::size_t n = _items.size(); n > 0; --n)
        if (auto& tween = _items[n - 1].tween) tween->RewindNested();
}

// The items stay until the sequence is released: one of their callbacks may be running now.
void SequenceCore::OnKilled() {
    // Silent, so the nested tweens' own onKill callbacks do not run when the sequence ends.
    for (auto& item : _items)
        if (item.tween) item.tween->KillSilently();
}

}  // namespace platform::tween::detail
