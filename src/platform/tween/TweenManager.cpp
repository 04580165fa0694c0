/*
 * Keeps the running tweens of the current engine and advances them in its two tween phases. A
 * single slot holds the manager; Instance creates or replaces it when the engine differs, while
 * Find only looks. New tweens go straight into the main list, or wait in a pending list while
 * _updating is above zero, because callbacks can create tweens in the middle of a pass. Ended
 * tweens are only flagged, and Update removes them once the outermost pass is over, so queries and
 * kills must skip flagged entries.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace platform::tween {

namespace {
std::unique_ptr<TweenManager>& Slot() {
    static std::unique_ptr<TweenManager> manager;
    return manager;
}

// Adds the hook once, however many managers are created; it captures none of them and looks in the
// slot when it runs.
void EnsureShutdownHook() {
    static bool added = false;
    if (added) return;
    added = true;
    // Runs while the dying engine is still current: its tweens go with it, without callbacks.
    Engine::AddShutdownHook([] {
        auto& slot = Slot();
        if (slot && Engine::HasCurrent() && &slot->engine() == &Engine::Current()) slot.reset();
    });
}
}  // namespace

TweenManager& TweenManager::Instance() {
    Engine& engine = Engine::Current();
    auto& slot = Slot();
    if (!slot || &slot->engine() != &engine) {
        EnsureShutdownHook();
        // The old manager goes first, ending its tweens silently, before the new one subscribes to
        // its engine.
        slot.reset();
        slot = std::make_unique<TweenManager>(engine);
    }
    return *slot;
}

// Never creates a manager; null means that the current engine has none, or that there is no
// current engine.
TweenManager* TweenManager::Find() {
    auto& slot = Slot();
    if (!slot || !Engine::HasCurrent() || &slot->engine() != &Engine::Current()) return nullptr;
    return slot.get();
}

TweenManager::TweenManager(Engine& engine) : _engine(&engine) {
    _tweens.reserve(256);
    _pending.reserve(64);
    // The callbacks capture this, so the manager has to stay at one address while subscribed.
    _frame = engine.OnTweenUpdate().Subscribe([this] { Update(UpdatePhase::Frame); });
    _late = engine.OnTweenLateUpdate().Subscribe([this] { Update(UpdatePhase::Late); });
}

TweenManager::~TweenManager() {
    // Cores can outlive the lists if someone else shares them, so they are marked as ended rather
    // than just released.
    for (auto& t : _tweens) t->KillSilently();
    for (auto& t : _pending) t->KillSilently();
}

void TweenManager::Add(std::shared_ptr<detail::TweenCore> core) {
    if (_updating > 0)
        _pending.push_back(std::move(core));
    else
        _tweens.push_back(std::move(core));
}

void TweenManager::Update(UpdatePhase phase) {
    const Time& time = _engine->time();
    // Copied before the loop, so every tween in this pass gets the same step even if a callback
    // changes the time.
    const double scaled = time.deltaTime, unscaled = time.unscaledDeltaTime;
    // Brings in tweens that were parked while KillWhere ran, since it does not merge them itself.
    if (_updating == 0) MergePending();
    ++_updating;
    // Tweens added meanwhile wait in _pending, so this list does not move under the loop.
    const std::size_t count = _tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        detail::TweenCore& tween = *_tweens[i];
        if (tween.phase != phase || tween.killed || tween.nested) continue;
        try {
            tween.Advance(tween.realTime ? unscaled : scaled);
        } catch (const std::exception& e) {
            // A getter or setter that throws ends its tween; the others go on.
            Debug::LogException(e);
            tween.KillSilently();
        }
    }
    --_updating;
    if (_updating == 0) {
        // Nested tweens can leave the list because their sequence shares ownership and drives them
        // from now on.
        _tweens.erase(std::remove_if(_tweens.begin(), _tweens.end(),
                                     [](const std::shared_ptr<detail::TweenCore>& t) { return t->killed || t->nested; }),
                      _tweens.end());
        MergePending();
    }
}

// A tween that was created and put into a sequence during the same pass is dropped here and never
// enters the main list.
void TweenManager::MergePending() {
    for (auto& t : _pending)
        if (!t->killed && !t->nested) _tweens.push_back(std::move(t));
    _pending.clear();
}

template <class Match>
int TweenManager::KillWhere(Match&& match, bool complete) {
    int count = 0;
    ++_updating;  // callbacks may add tweens meanwhile
    auto killOne = [&](const std::shared_ptr<detail::TweenCore>& t) {
        if (t->killed || t->nested || !match(*t)) return;
        ++count;
        // Complete already ends the tween, so the Kill after it does nothing in that case.
        if (complete) t->Complete();
        t->Kill();
    };
    for (std::size_t i = 0; i < _tweens.size(); ++i) killOne(_tweens[i]);
    for (std::size_t i = 0; i < _pending.size(); ++i) killOne(_pending[i]);
    --_updating;
    return count;
}

// Compares only the root's own target, not its extra links or the tweens inside a sequence.
// IsTweening does look inside.
int TweenManager::KillTarget(const void* key, bool complete) {
    if (!key) return 0;
    return KillWhere([key](const detail::TweenCore& t) { return t.MatchesTarget(key); }, complete);
}

int TweenManager::KillById(const std::string& id, bool complete) {
    return KillWhere([&id](const detail::TweenCore& t) { return t.id == id; }, complete);
}

void TweenManager::KillAll(bool complete) {
    // Nested tweens are skipped by KillWhere and end silently with their sequence.
    KillWhere([](const detail::TweenCore&) { return true; }, complete);
}

bool TweenManager::IsTweening(const void* key) const {
    if (!key) return false;
    auto check = [key](const std::shared_ptr<detail::TweenCore>& t) {
        if (t->killed || t->nested) return false;
        if (auto* seq = dynamic_cast<const detail::SequenceCore*>(t.get())) return seq->HasTweenOf(key);
        return t->MatchesTarget(key);
    };
    return std::any_of(_tweens.begin(), _tweens.end(), check) || std::any_of(_pending.begin(), _pending.end(), check);
}

// The list sizes would be too high, since ended and nested tweens stay listed until the next
// update; a sequence counts as one.
int TweenManager::ActiveCount() const {
    auto live = [](const std::shared_ptr<detail::TweenCore>& t) { return !t->killed && !t->nested; };
    return static_cast<int>(std::count_if(_tweens.begin(), _tweens.end(), live) +
                            std::count_if(_pending.begin(), _pending.end(), live));
}

}  // namespace platform::tween
