/*
 * Implements the Tween and Sequence handles and the lookups that act on many tweens at once. A
 * handle holds a weak reference to its core, which is handed to TweenManager on registration.
 * Settings go through Lock and quietly do nothing once the tween has ended, while playback control
 * goes through RootCore, which also turns away tweens inside a sequence. Sequence building is
 * stricter: it throws if the sequence or an added tween has ended.
 */
#include "platform/tween/Tween.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/tween/TweenManager.h"

namespace platform::tween {

namespace detail {
// The weak handle is taken first, because moving the core into the manager leaves `core` empty.
std::weak_ptr<TweenCore> Register(std::shared_ptr<TweenCore> core) {
    std::weak_ptr<TweenCore> handle = core;
    TweenManager::Instance().Add(std::move(core));
    return handle;
}

void CheckDuration(float duration, const char* what) {
    // Written as a negated comparison so that NaN, for which every comparison is false, is
    // rejected too. isfinite rules out infinity; zero is allowed.
    if (!(duration >= 0.0f) || !std::isfinite(duration))
        throw OutOfRangeError(std::string("A tween's ") + what + " must be zero or more seconds, got " +
                              std::to_string(duration));
}
}  // namespace detail

// ---- Tween ----------------------------------------------------------------------------------

std::shared_ptr<detail::TweenCore> Tween::Lock() const {
    // A killed core counts as gone even while something still holds it. The shared pointer
    // returned keeps the core alive for the rest of the caller's work.
    auto core = _core.lock();
    return core && !core->killed ? core : nullptr;
}

// Used by Pause, Play, Kill and Complete. A nested tween gives a warning and null, so those calls
// leave it alone; `what` names the call in the message.
std::shared_ptr<detail::TweenCore> Tween::RootCore(const char* what) const {
    auto core = Lock();
    if (core && core->nested) {
        Debug::LogWarning(std::string("[Tween]: ") + what + " is ignored on a tween inside a sequence");
        return nullptr;
    }
    return core;
}

bool Tween::IsActive() const { return Lock() != nullptr; }

bool Tween::IsPlaying() const {
    auto core = Lock();
    return core && core->playing;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto core = Lock()) {
        // Also drops a curve set through the other overload, which would otherwise stay in the
        // core beside the new ease.
        core->ease = ease;
        core->customEase = nullptr;
    }
    return *this;
}

Tween& Tween::SetEase(std::function<float(float)> curve) {
    if (auto core = Lock()) core->customEase = std::move(curve);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Checked before Lock, so a bad delay throws even when the tween has already ended.
    detail::CheckDuration(seconds, "delay");
    if (auto core = Lock()) core->delay = seconds;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (loops == 0 || loops < -1)
        throw OutOfRangeError("Loops must be 1 or more, or -1 for endless; got " + std::to_string(loops));
    if (auto core = Lock()) {
        // An endless child would give its sequence no end. The check comes before both
        // assignments, so a refused call leaves the loop settings as they were.
        if (core->nested && loops < 0) throw InvalidOperationError("A tween inside a sequence cannot loop without end");
        core->loops = loops;
        core->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUpdate(UpdatePhase phase, bool realTime) {
    if (auto core = Lock()) {
        core->phase = phase;
        core->realTime = realTime;
    }
    return *this;
}

// Leaves the update phase as it was; the overload above sets both.
Tween& Tween::SetUpdate(bool realTime) {
    if (auto core = Lock()) core->realTime = realTime;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (auto core = Lock()) core->relative = relative;
    return *this;
}

Tween& Tween::SetTarget(Object* target) {
    // Replaces the single target link, including the one a shortcut set. SetLink instead adds to a
    // list with each call.
    if (auto core = Lock()) core->target = detail::LinkTo(target);
    return *this;
}

Tween& Tween::SetLink(Object* link) {
    if (!link) throw ArgumentNullError("link");
    if (auto core = Lock()) core->extraLinks.push_back(detail::LinkTo(link));
    return *this;
}

Tween& Tween::SetId(std::string id) {
    if (auto core = Lock()) core->id = std::move(id);
    return *this;
}

// Each event holds one callback, here and in the four setters below: a second call replaces the
// first rather than adding to it.
Tween& Tween::OnStart(std::function<void()> callback) {
    if (auto core = Lock()) core->onStart = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (auto core = Lock()) core->onUpdate = std::move(callback);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> callback) {
    if (auto core = Lock()) core->onStepComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto core = Lock()) core->onComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> callback) {
    if (auto core = Lock()) core->onKill = std::move(callback);
    return *this;
}

void Tween::Pause() {
    if (auto core = RootCore("Pause")) core->playing = false;
}

void Tween::Play() {
    if (auto core = RootCore("Play")) core->playing = true;
}

// Completing has to come before the kill, while the core is still live. The local pointer keeps
// the core alive through both steps, even if a callback lets go of it.
void Tween::Kill(bool complete) {
    auto core = RootCore("Kill");
    if (!core) return;
    if (complete) core->Complete();
    core->Kill();
}

void Tween::Complete() {
    if (auto core = RootCore("Complete")) core->Complete();
}

// The core's LoopDuration, which for a shake is the duration in its ShakeDef however many loops
// are set. An ended tween gives 0.
float Tween::Duration() const {
    auto core = Lock();
    return core ? static_cast<float>(core->LoopDuration()) : 0.0f;
}

// An ended tween gives 0 as well, so use IsActive to tell it from one still at its start.
float Tween::Elapsed() const {
    auto core = Lock();
    return core ? static_cast<float>(core->position) : 0.0f;
}

// ---- Sequence -------------------------------------------------------------------------------

std::shared_ptr<detail::SequenceCore> Sequence::Body() const {
    // The cast gives null both for a core that is gone and for one that is not a sequence; either
    // way the caller gets an exception.
    auto core = std::dynamic_pointer_cast<detail::SequenceCore>(_core.lock());
    if (!core || core->killed) throw InvalidOperationError("The sequence has ended");
    return core;
}

namespace {
// An empty handle and an ended tween are treated alike, as a missing argument.
std::shared_ptr<detail::TweenCore> Required(const Tween& tween) {
    auto core = tween.Core().lock();
    if (!core || core->killed) throw ArgumentNullError("tween");
    return core;
}
}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
    Body()->Append(Required(tween));
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    Body()->Join(Required(tween));
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    Body()->Insert(atSeconds, Required(tween));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    Body()->AppendInterval(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    auto core = Body();
    // Placed at the sequence's length at this moment: after 2 seconds of content it sits at 2
    // seconds, and content appended later does not move it.
    core->InsertCallback(core->LoopDuration(), std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    Body()->InsertCallback(atSeconds, std::move(callback));
    return *this;
}

Sequence NewSequence() { return Sequence(detail::Register(std::make_shared<detail::SequenceCore>())); }

// ---- Lookups --------------------------------------------------------------------------------

int Kill(const Object* target, bool complete) {
    // Find can return null, which means there is nothing to end, so the count is 0. The lookups
    // below handle it the same way.
    auto* manager = TweenManager::Find();
    return manager ? manager->KillTarget(target, complete) : 0;
}

int KillById(const std::string& id, bool complete) {
    auto* manager = TweenManager::Find();
    return manager ? manager->KillById(id, complete) : 0;
}

void KillAll(bool complete) {
    if (auto* manager = TweenManager::Find()) manager->KillAll(complete);
}

bool IsTweening(const Object* target) {
    auto* manager = TweenManager::Find();
    return manager && manager->IsTweening(target);
}

int ActiveCount() {
    auto* manager = TweenManager::Find();
    return manager ? manager->ActiveCount() : 0;
}

}  // namespace platform::tween
