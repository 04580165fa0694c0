/*
 * Turns the player's signals into body size, fat shape, animation, label and effects.
 * OnInfoRegistered subscribes one handler per signal in the view's bag. Changes of size all go
 * through DoScale, which maps hit points to a scale, stores it in FatScale, and passes it to
 * SetBlendShapes before starting the body tween. Animation triggers read FatScale back through
 * BlendFitFat, so they see the size being aimed at, not the one on screen. OnSystemEnable must
 * have finished before a view registers, because registration uses the game and camera contracts
 * unchecked.
 */
#include "gameplay/systems/views/SPlayerView.h"

#include "gameplay/systems/GameplayMath.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "contracts/CCamera.h"
#include "contracts/CConfig.h"
#include "contracts/CGame.h"
#include "core/Container.h"
#include "gamedata/config/Limits.h"
#include "gameplay/infos/EnemyInfo.h"
#include "gameplay/infos/FoodInfo.h"
#include "gameplay/infos/LevelInfo.h"
#include "gameplay/infos/PlayerInfo.h"
#include "gameplay/infos/TileInfo.h"
#include "gameplay/systems/views/ViewSupport.h"
#include "platform/Errors.h"
#include "platform/GameObject.h"
#include "platform/scene3d/ParticleSystem.h"
#include "platform/tween/Shortcuts.h"
#include "util/KelvaneLog.h"

namespace kelvane::hypercasual {

namespace {

constexpr const char* kBlendIdle = "BlendIdle";
constexpr const char* kRunTrigger = "run";
constexpr const char* kIdleTrigger = "idle";
constexpr const char* kPushTrigger = "push";
constexpr const char* kFinishTrigger = "finish";
constexpr const char* kDeathTrigger = "death";
constexpr const char* kSpawnPoolName = "SpawnPool";
constexpr int kFatShape = 1;  // blend-shape index of the "fat" shape
constexpr float kFoodSwellSeconds = 0.13f;
constexpr float kFoodSettleSeconds = 0.1f;
constexpr float kWinTurnSeconds = 0.1f;
constexpr float kConfettiOffsetX = 2.0f;
const glm::vec3 kFoodEffectOffset{0.0f, 2.0f, 0.0f};
const glm::vec3 kWinTurnEuler{0.0f, -180.0f, 0.0f};
// The glm constructor takes w first, so this is the identity rotation.
const glm::quat kNoRotation{1.0f, 0.0f, 0.0f, 0.0f};

// A signal handler bound to the system and the view by weak handles: it does nothing once either is
// gone, and an error in it is logged instead of reaching the sender.
template <class F>
auto Handler(SPlayerView* system, PlayerViewInfo* view, F action) {
    // The action is copied into the handler and gets the live system and view, followed by
    // whatever the signal carries. Actions must therefore capture neither of them, and their extra
    // parameters must match the signal's.
    return [self = platform::Weak<SPlayerView>(system), weakView = platform::Weak<PlayerViewInfo>(view),
            action](const auto&... args) {
        SPlayerView* s = self.Get();
        PlayerViewInfo* v = weakView.Get();
        if (!s || !v) return;
        views::Guarded(s, [&] { action(*s, *v, args...); });
    };
}

// Throws instead of returning null, so callers can use the result straight away; the reference is
// borrowed from the view.
PlayerInfo& PlayerOf(PlayerViewInfo* view) {
    if (!view) throw platform::ArgumentNullError("view");
    PlayerInfo* player = view->PlayerInfo();
    if (!player) throw platform::InvalidOperationError("The player view has no PlayerInfo");
    return *player;
}

// Moves "BlendIdle" to how fat the character is, then fires `trigger`.
void BlendAndTrigger(SPlayerView& system, PlayerViewInfo& view, const char* trigger) {
    if (platform::Animator* animator = view.Animator()) {
        // The blend value goes in before the trigger, so the state that the trigger starts already
        // finds the current fatness.
        animator->SetFloat(kBlendIdle, system.BlendFitFat(&view));
        animator->SetTrigger(trigger);
    }
}

void Trigger(PlayerViewInfo& view, const char* trigger) {
    if (platform::Animator* animator = view.Animator()) animator->SetTrigger(trigger);
}

// A tween of the fat shape's weight to `end`; it ends with the mesh.
platform::tween::Tween FatWeightTo(platform::SkinnedMeshRenderer* mesh, float end, float duration) {
    // Both callbacks may run after the mesh is gone: the getter then answers 0 and the setter does
    // nothing.
    platform::Weak<platform::SkinnedMeshRenderer> weak(mesh);
    return platform::tween::To<float>([weak] { return weak ? weak->GetBlendShapeWeight(kFatShape) : 0.0f; },
                                      [weak](const float& weight) {
                                          if (weak) weak->SetBlendShapeWeight(kFatShape, weight);
                                      },
                                      end, duration)
        .SetTarget(mesh);
}

}  // namespace

const char* BounceShapeName(BounceShape shape) {
    switch (shape) {
        case BounceShape::Food: return "Food";
        case BounceShape::Enemy: return "Enemy";
        case BounceShape::Finish: return "Finish";
    }
    // Reached only by a value cast from outside the enumerators. The switch has no default, so
    // compilers can warn when a new enumerator is not handled.
    return "Unknown";
}

platform::Task<> SPlayerView::OnSystemEnable() {
    auto& common = tarnwick::common::App::Common();
    _game = co_await common.ResolveAsync<CGame>();
    _config = co_await common.ResolveAsync<CConfig>();
    _spawnPool = platform::PoolManager::Get(kSpawnPoolName);
    _camera = co_await common.ResolveAsync<CCamera>();
}

void SPlayerView::OnSystemDisable() {
    for (PlayerViewInfo* view : ListOf<PlayerViewInfo>()) ResetInfo(view);
}

void SPlayerView::OnInfoRegistered(PlayerViewInfo* view) {
    // Fetched before anything is subscribed, so a view without a PlayerInfo throws here and leaves
    // no handlers behind.
    PlayerInfo& p = PlayerOf(view);
    auto& bag = view->LifetimeDisposables;

    bag.Add(_game->LoadingFinished.Subscribe(Handler(this, view, [](SPlayerView& s, PlayerViewInfo& v) {
        s.DoScale(&v, PlayerOf(&v).CurrentHP.Value(), BounceShape::Finish);
    })));
    // A view of the level already announced (the first one: the game flow announces it before
    // this system can listen) is sized now.
    if (LevelInfo* level = _game->Level(); level && p.transform()->IsChildOf(level->transform()))
        views::Guarded(this, [&] { DoScale(view, p.CurrentHP.Value(), BounceShape::Finish); });

    _camera->StartFollow.Fire(&p);

    bag.Add(p.CurrentHP.Subscribe(Handler(this, view, [](SPlayerView&, PlayerViewInfo& v, const std::int32_t& hp) {
        if (auto* label = v.HPText()) label->SetText(views::DecimalText(hp));
    })));

    // Zero is filtered out because it means no movement; without the filter, clearing the
    // direction would fire the run trigger too.
    bag.Add(p.MoveDirection.AsStream()
                .Where([](const glm::vec3& direction) { return direction != glm::vec3(0.0f); })
                .Subscribe(Handler(this, view, [](SPlayerView& s, PlayerViewInfo& v, const glm::vec3&) {
                    BlendAndTrigger(s, v, kRunTrigger);
                })));

    bag.Add(p.StopPushing.Subscribe(
        Handler(this, view, [](SPlayerView& s, PlayerViewInfo& v) { BlendAndTrigger(s, v, kRunTrigger); })));

    bag.Add(p.StopByWall.Subscribe(Handler(
        this, view, [](SPlayerView& s, PlayerViewInfo& v, TileInfo* const&) { BlendAndTrigger(s, v, kIdleTrigger); })));

    bag.Add(p.StopByEnemy.Subscribe(Handler(this, view, [](SPlayerView& s, PlayerViewInfo& v, EnemyInfo* const& e) {
        // The push starts before the scaling, so the animation still plays if ScaleEnemy throws.
        Trigger(v, kPushTrigger);
        s.ScaleEnemy(&v, e);
    })));

    bag.Add(p.StopByFood.Subscribe(Handler(this, view, [](SPlayerView& s, PlayerViewInfo& v, FoodInfo* const& f) {
        // Scaling comes first: a missing pool or effect template then costs only the particles,
        // not the change of size.
        s.ScaleFood(&v, f);
        s.FX_Food(&v);
    })));

    bag.Add(p.Win.Subscribe(Handler(this, view, [](SPlayerView& s, PlayerViewInfo& v) {
        // The finish animation waits for the turn to end, and the view may be removed in the
        // meantime, hence the weak handle.
        platform::Weak<PlayerViewInfo> turned(&v);
        platform::tween::LocalRotate(PlayerOf(&v).transform(), kWinTurnEuler, kWinTurnSeconds).OnComplete([turned] {
            if (PlayerViewInfo* target = turned.Get()) Trigger(*target, kFinishTrigger);
        });
        // Confetti and lights start together with the turn. The lights come last, so a multiplier
        // without a tile still leaves the confetti playing.
        s.FX_Confetti(&v);
        s.FX_FinishLights();
    })));

    bag.Add(p.Die.Subscribe(Handler(this, view, [](SPlayerView&, PlayerViewInfo& v) { Trigger(v, kDeathTrigger); })));
}

void SPlayerView::OnInfoRemoved(PlayerViewInfo* view) { ResetInfo(view); }

// Here `delta` is the total number of hit points to show, not a difference. Remap is linear: if
// 0..100 hit points map to scales 1..2, then 50 gives 1.5. FatScale takes the final value at once,
// while the body gets there over GetChangeTime seconds.
void SPlayerView::DoScale(PlayerViewInfo* view, int delta, BounceShape shape) {
    PlayerInfo& p = PlayerOf(view);
    const CoreConfig& core = Core();
    const float s = Remap(core.minHp, core.maxHp, core.minScale, core.maxScale, static_cast<float>(delta));
    p.FatScale.Set(glm::vec3(s));
    SetBlendShapes(view, s, shape);
    if (_scaleTweener.IsActive()) _scaleTweener.Kill();
    // Without a body the old tween is still killed and FatScale still changes; only the new tween
    // is left out.
    if (platform::Transform* body = view->body.Get())
        _scaleTweener = platform::tween::Scale(body, glm::vec3(s), GetChangeTime(view));
}

void SPlayerView::ScaleEnemy(PlayerViewInfo* view, EnemyInfo* enemy) {
    if (!enemy) throw platform::ArgumentNullError("enemy");
    // Counts on neither side having lost hit points yet: 30 against 12 sizes the body for 18. A
    // stronger enemy gives a negative number.
    DoScale(view, PlayerOf(view).CurrentHP.Value() - enemy->CurrentHp.Value(), BounceShape::Enemy);
}

void SPlayerView::ScaleFood(PlayerViewInfo* view, FoodInfo* food) {
    if (!food) throw platform::ArgumentNullError("food");
    // The hit points once the meal and any fight in progress have played out (the meal may have
    // been added already, depending on who heard the signal first).
    DoScale(view, limits::AddUpTo(PlayerOf(view).SettledHP(), food->CurrentHP.Value(), limits::kMaxHitPoints),
            BounceShape::Food);
}

void SPlayerView::SetBlendShapes(PlayerViewInfo* view, float scale, BounceShape shape) {
    if (!view) throw platform::ArgumentNullError("view");
    const CoreConfig& core = Core();
    const float target = Remap(core.minScale, core.maxScale, core.minBlendShape, core.maxBlendShape, scale);
    const float bounce = Remap(core.minBlendShape, core.maxBlendShape, core.minBounceShape, core.maxBounceShape, target);

    // The running sequence has to go first, or two sequences would write the same shape weight.
    if (shapeBounceSeq.IsActive()) shapeBounceSeq.Kill();
    shapeBounceSeq = platform::tween::NewSequence();

    // The overshoot is a factor on the already floored weight. With target 50.6 and bounce 1.25,
    // settled is 50, swollen is floor(62.5) = 62 and middle is floor(12 * 0.2 + 50) = 52. Only the
    // log uses middle.
    const int settled = static_cast<int>(std::floor(target));
    const int swollen = static_cast<int>(std::floor(bounce * static_cast<float>(settled)));
    const int middle =
        static_cast<int>(std::floor(static_cast<float>(swollen - settled) * 0.2f + static_cast<float>(settled)));
    kelvane::utils::KelvaneLog::LogFormat("SetBlendShapes {0}___targ{1}___big{2}/{3}____mid/{4}____",
                                          BounceShapeName(shape), settled, bounce, swollen, middle);

    platform::SkinnedMeshRenderer* mesh = view->SkinnedMeshRenderer();
    // A view without a mesh leaves the new sequence empty, and DoScale goes on to scale the body.
    if (!mesh) return;
    shapeBounceSeq.SetLink(mesh);
    if (shape == BounceShape::Food) {
        // Food uses fixed times, 0.13 s up and 0.1 s back, whatever GetChangeTime says; the body
        // tween started by DoScale still follows GetChangeTime.
        shapeBounceSeq.Append(FatWeightTo(mesh, static_cast<float>(swollen), kFoodSwellSeconds));
        shapeBounceSeq.Append(FatWeightTo(mesh, static_cast<float>(settled), kFoodSettleSeconds));
    } else {
        shapeBounceSeq.Append(FatWeightTo(mesh, static_cast<float>(settled), GetChangeTime(view)));
    }
}

float SPlayerView::GetChangeTime(PlayerViewInfo* view) const {
    // With no game contract or no level, the fight duration applies. The finish time comes from
    // the player, so only that branch needs a PlayerInfo.
    const LevelInfo* level = _game ? _game->Level() : nullptr;
    if (level && level->TriggerFinishLine.Value()) return PlayerOf(view).FinishPushTime();
    return Core().playerBasePushEnemyDuration;
}

float SPlayerView::BlendFitFat(PlayerViewInfo* view) const {
    const CoreConfig& core = Core();
    // Scaling is uniform, so x stands for all three axes.
    return Remap(core.minScale, core.maxScale, 0.0f, 1.0f, PlayerOf(view).FatScale.Value().x);
}

void SPlayerView::FX_Food(PlayerViewInfo* view) {
    SpawnEffect(Core().foodEat, PlayerOf(view).transform()->position() + kFoodEffectOffset);
}

void SPlayerView::FX_Confetti(PlayerViewInfo* view) {
    if (!view) throw platform::ArgumentNullError("view");
    const glm::vec3 centre = view->transform()->position();
    const std::string& confetti = Core().confetti;
    SpawnEffect(confetti, centre - glm::vec3(kConfettiOffsetX, 0.0f, 0.0f));
    SpawnEffect(confetti, centre + glm::vec3(kConfettiOffsetX, 0.0f, 0.0f));
}

void SPlayerView::FX_FinishLights() {
    LevelInfo* level = _game ? _game->Level() : nullptr;
    if (!level) throw platform::InvalidOperationError("FX_FinishLights: no level is running");
    // Multipliers count from 1 and the list from 0: multiplier 3 lights entry 2. Multiplier 0
    // gives -1 and is refused, as is anything above the number of tiles.
    const int index = level->ScoreMultiplier() - 1;
    const int count = static_cast<int>(level->scoreMultTrans.size());
    if (index < 0 || index >= count)
        throw platform::OutOfRangeError("FX_FinishLights: multiplier " + std::to_string(level->ScoreMultiplier()) +
                                        " outside the " + std::to_string(count) + " multiplier tiles");
    platform::Transform* tileTransform = level->scoreMultTrans[static_cast<std::size_t>(index)].Get();
    // A missing transform, tile component or lights object all end in the same error below.
    TileInfo* tile = tileTransform ? tileTransform->gameObject()->GetComponent<TileInfo>() : nullptr;
    platform::GameObject* lights = tile ? tile->FX_lights.Get() : nullptr;
    if (!lights)
        throw platform::InvalidOperationError("FX_FinishLights: multiplier tile " + std::to_string(index + 1) +
                                              " has no lights");
    lights->SetActive(true);
}

void SPlayerView::ResetInfo(PlayerViewInfo* view) {
    // Null is ignored here, unlike in the methods above that throw on it. The blend-shape sequence
    // is not killed here.
    if (!view) return;
    if (auto* label = view->HPText()) label->SetText("");
    if (_scaleTweener.IsActive()) _scaleTweener.Kill();
}

const CoreConfig& SPlayerView::Core() const {
    if (!_config) throw platform::InvalidOperationError("SPlayerView is not enabled yet");
    return views::CoreOf(*_config);
}

platform::SpawnPool& SPlayerView::Pool() {
    // A pool made after this system was enabled is found on first use.
    if (!_spawnPool) _spawnPool = platform::PoolManager::Get(kSpawnPoolName);
    // The handle is weak, so the pool is fetched and checked on each call; the returned reference
    // is meant for immediate use, not for keeping.
    platform::SpawnPool* pool = _spawnPool.Get();
    if (!pool) throw platform::InvalidOperationError(std::string("No object pool named \"") + kSpawnPoolName + "\"");
    return *pool;
}

void SPlayerView::SpawnEffect(const std::string& name, const glm::vec3& position) {
    platform::GameObject* effect = Pool().Spawn(name, position, kNoRotation);
    if (!effect)
        throw platform::InvalidOperationError("No effect template \"" + name + "\" for the pool \"" + kSpawnPoolName +
                                              "\"");
    // An effect without a particle system is still spawned, and that is not treated as an error.
    if (auto* particles = effect->GetComponentInChildren<platform::ParticleSystem>()) particles->Play();
}

}  // namespace kelvane::hypercasual
