#include "gameplay/systems/SPlayers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "contracts/CConfig.h"
#include "contracts/CData.h"
#include "contracts/CGame.h"
#include "contracts/MaterialLibrary.h"
#include "core/Container.h"
#include "gamedata/config/Limits.h"
#include "gameplay/infos/FoodInfo.h"
#include "gameplay/infos/LevelInfo.h"
#include "gameplay/infos/ViewInfos.h"
#include "gameplay/systems/GameplayMath.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "util/KelvaneLog.h"

namespace kelvane::hypercasual {

using tarnwick::common::App;
namespace tween = platform::tween;

namespace {

// Hit points run linearly from `from` to `to` in the late phase; it ends silently if `owner` goes
// away. On the way the count is rounded away from `to`, so it shows the outcome only when the
// push is over: a loser runs out of hit points as its fight ends, not when its count first rounds
// to 0 (for 2 hit points that would be half way). The count is worked out in double from the
// tween's progress: a float holds whole numbers only up to 2^24, and a count of a billion
// interpolated in float can land on 0 when it should end at 1.
tween::Tween DrainHp(platform::GameObject* owner, std::int32_t from, std::int32_t to, float duration,
                     std::function<void(const int&)> onValue) {
    const bool down = to < from;
    const double span = static_cast<double>(to) - static_cast<double>(from);
    return tween::Value<float>(0.0f, 1.0f, duration,
                               [down, from, to, span, onValue = std::move(onValue)](const float& progress) {
                                   if (progress >= 1.0f) {
                                       onValue(to);
                                       return;
                                   }
                                   const double v = static_cast<double>(from) + span * static_cast<double>(progress);
                                   onValue(static_cast<int>(down ? std::ceil(v) : std::floor(v)));
                               })
        .SetEase(tween::Ease::Linear)
        .SetUpdate(tween::UpdatePhase::Late)
        .SetLink(owner);
}

// Index of the first band holding hp; 0 when none does.
std::size_t BandOf(const std::vector<MinMaxMat>& bands, std::int32_t hp) {
    for (std::size_t i = 0; i < bands.size(); ++i)
        if (bands[i].Min <= hp && hp <= bands[i].Max) return i;
    return 0;
}

void CompleteIfRunning(tween::Tween& t) {
    if (t.IsActive()) t.Complete();
}

}  // namespace

// A fight off the finish. Its outcome is worked out from what both sides had when it began plus
// the food the player ate while it runs, so a meal in the middle of a fight counts just as one
// eaten before it; the counters run linearly to that outcome by the end of the push.
struct SPlayers::Fight {
    platform::Weak<PlayerInfo> player;
    platform::Weak<EnemyInfo> enemy;
    std::int32_t playerStart = 0, enemyStart = 0, meals = 0;
    float duration = 0;
    tween::Tween playerCounter, enemyCounter, color, emission;

    std::int32_t Difference() const {
        return limits::AddUpTo(limits::AddUpTo(playerStart, meals, limits::kMaxHitPoints), -enemyStart,
                               limits::kMaxHitPoints);
    }
    std::int32_t PlayerEnd() const { return std::max(0, Difference()); }  // a draw kills both
    std::int32_t EnemyEnd() const { return std::max(0, -Difference()); }
    float Remaining() const { return playerCounter.IsActive() ? duration - playerCounter.Elapsed() : 0.0f; }
};

int SPlayers::EmissionColor() {
    static const int id = platform::Material::PropertyToID(platform::Material::kEmissionColor);
    return id;
}

platform::Task<> SPlayers::OnSystemEnable() {
    _config = co_await App::Common().ResolveAsync<CConfig>();
    _game = co_await App::Common().ResolveAsync<CGame>();
    EmissionColor();
}

bool SPlayers::OnFinish() const {
    LevelInfo* level = _game ? _game->Level() : nullptr;
    return level && level->TriggerFinishLine.Value();
}

void SPlayers::OnInfoRegistered(PlayerInfo* player) {
    platform::Weak<SPlayers> self(this);
    platform::Weak<PlayerInfo> handle(player);
    player->LifetimeDisposables.Add(player->StopByEnemy.Subscribe([self, handle](EnemyInfo* const& enemy) {
        SPlayers* system = self.Get();
        PlayerInfo* p = handle.Get();
        if (!system || !p || !enemy) return;
        system->SetScoreMult(p->CurrentHP.Value());
        system->LerpCurrentHp(p, enemy);
        system->LerpEnemyColor(p, enemy);
    }));
    // An upgrade bought in the lobby reaches the waiting player at once, until the level is played.
    auto waiting = std::make_shared<bool>(true);
    player->LifetimeDisposables.Add(_game->StartGameplay.Subscribe([waiting] { *waiting = false; }));
    if (const auto& data = player->Data())
        player->LifetimeDisposables.Add(data->OnUpgrade.Subscribe([handle, waiting] {
            if (PlayerInfo* p = handle.Get(); p && *waiting) p->CurrentHP.Set(p->StartHP());
        }));
    player->LifetimeDisposables.Add(player->StopByFood.Subscribe([self, handle](FoodInfo* const& food) {
        SPlayers* system = self.Get();
        PlayerInfo* p = handle.Get();
        if (!system || !p || !food) return;
        system->Eat(p, food);
    }));
}

void SPlayers::OnInfoRemoved(PlayerInfo* player) {
    if (_fight && _fight->player.Get() == player) _fight.reset();
}

void SPlayers::Eat(PlayerInfo* player, FoodInfo* food) {
    const std::int32_t meal = food->CurrentHP.Value();
    player->CurrentHP.Set(limits::AddUpTo(player->CurrentHP.Value(), meal, limits::kMaxHitPoints));
    food->CurrentHP.Set(0);
    if (std::shared_ptr<Fight> fight = _fight; fight && fight->player.Get() == player) {
        fight->meals = limits::AddUpTo(fight->meals, meal, limits::kMaxHitPoints);
        RunFight(*fight, fight->Remaining());
    }
}

void SPlayers::SetScoreMult(std::int32_t delta) {
    if (!OnFinish()) return;
    const auto& core = *_config->Core();
    const float m = Remap(0.0f, core.maxHp, core.minMult, core.maxMult, static_cast<float>(delta));
    const auto r = static_cast<std::int32_t>(std::floor(m));
    kelvane::utils::KelvaneLog::LogFormat("scoreMult {0} -> rounded {1}", m, r);
    _game->Level()->SetScoreMultiplier(r);
}

void SPlayers::LerpCurrentHp(PlayerInfo* player, EnemyInfo* enemy) {
    const auto& core = *_config->Core();
    platform::Weak<PlayerInfo> p(player);
    platform::Weak<EnemyInfo> e(enemy);
    if (OnFinish()) {
        // The block took the player's hit points: both drain together to 0 over the push.
        const float duration = player->FinishPushTime();
        player->fightEndHP = 0;
        auto drain = std::make_shared<tween::Tween>(
            DrainHp(player->gameObject(), player->CurrentHP.Value(), 0, duration, [p, e](const int& v) {
                if (EnemyInfo* en = e.Get()) en->CurrentHp.Set(v);
                if (PlayerInfo* pl = p.Get()) pl->CurrentHP.Set(v);
            }));
        player->encounter.OnSettle([drain, p] {
            CompleteIfRunning(*drain);
            if (PlayerInfo* pl = p.Get()) pl->fightEndHP.reset();
        });
        std::shared_ptr<CGame> game = _game;
        player->LifetimeDisposables.Add(platform::Engine::Current().After(duration + core.playerDeathTimeout,
                                                                          [game] { game->OnLevelCompleted.Fire(true); }));
        return;
    }
    auto fight = std::make_shared<Fight>();
    fight->player = player;
    fight->enemy = enemy;
    fight->playerStart = player->CurrentHP.Value();
    fight->enemyStart = enemy->CurrentHp.Value();
    fight->duration = core.playerBasePushEnemyDuration;
    _fight = fight;
    RunFight(*fight, fight->duration);
    std::weak_ptr<Fight> weak = fight;
    platform::Weak<SPlayers> self(this);
    player->encounter.OnSettle([self, weak] {
        SPlayers* system = self.Get();
        if (auto f = weak.lock(); f && system) system->SettleFight(*f);
    });
}

void SPlayers::RunFight(Fight& fight, float remaining) {
    PlayerInfo* player = fight.player.Get();
    EnemyInfo* enemy = fight.enemy.Get();
    if (!player || !enemy) return;
    player->fightEndHP = fight.PlayerEnd();
    if (fight.playerCounter.IsActive()) fight.playerCounter.Kill();
    if (fight.enemyCounter.IsActive()) fight.enemyCounter.Kill();
    if (remaining <= 0.0f) {
        SettleFight(fight);
        return;
    }
    platform::Weak<PlayerInfo> p(player);
    platform::Weak<EnemyInfo> e(enemy);
    platform::Weak<SPlayers> self(this);
    fight.playerCounter =
        DrainHp(player->gameObject(), player->CurrentHP.Value(), fight.PlayerEnd(), remaining, [p](const int& v) {
            if (PlayerInfo* pl = p.Get()) pl->CurrentHP.Set(v);
        });
    // Played out: the outcome is in the counters, and food from now on simply adds.
    fight.playerCounter.OnComplete([self, p, done = &fight] {
        if (PlayerInfo* pl = p.Get()) pl->fightEndHP.reset();
        if (SPlayers* system = self.Get(); system && system->_fight.get() == done) system->_fight.reset();
    });
    fight.enemyCounter =
        DrainHp(enemy->gameObject(), enemy->CurrentHp.Value(), fight.EnemyEnd(), remaining, [e](const int& v) {
            if (EnemyInfo* en = e.Get()) en->CurrentHp.Set(v);
        });
    // A meal changed what the enemy keeps: its colour heads for the new band.
    if (fight.color.IsActive() || fight.emission.IsActive()) {
        fight.color.Kill();
        fight.emission.Kill();
        TweenBands(enemy, enemy->CurrentHp.Value(), fight.EnemyEnd(), remaining, &fight);
    }
}

void SPlayers::SettleFight(Fight& fight) {
    if (fight.playerCounter.IsActive()) fight.playerCounter.Kill();
    if (fight.enemyCounter.IsActive()) fight.enemyCounter.Kill();
    CompleteIfRunning(fight.color);
    CompleteIfRunning(fight.emission);
    // The enemy first: when the player's hit points run out, the level may end inside this call.
    if (EnemyInfo* enemy = fight.enemy.Get()) enemy->CurrentHp.Set(fight.EnemyEnd());
    if (PlayerInfo* player = fight.player.Get()) {
        player->fightEndHP.reset();
        player->CurrentHP.Set(fight.PlayerEnd());
    }
    if (_fight.get() == &fight) _fight.reset();
}

void SPlayers::LerpEnemyColor(PlayerInfo* player, EnemyInfo* enemy) {
    const float duration = OnFinish() ? player->FinishPushTime() : _config->Core()->playerBasePushEnemyDuration;
    const std::int32_t hp = enemy->CurrentHp.Value();
    Fight* fight = _fight && _fight->enemy.Get() == enemy ? _fight.get() : nullptr;
    TweenBands(enemy, hp, std::max(0, hp - player->CurrentHP.Value()), duration, fight);
}

void SPlayers::TweenBands(EnemyInfo* enemy, std::int32_t fromHp, std::int32_t toHp, float duration, Fight* fight) {
    const auto& color = _config->Color();
    if (!color || color->NewCubeColors.empty()) return;
    const auto& bands = color->NewCubeColors;
    const std::size_t cur = BandOf(bands, fromHp);
    const std::size_t rem = BandOf(bands, toHp);
    if (rem >= cur) return;  // one band or none between them: the colour stays

    MaterialLibrary* materials = _config->Materials().get();
    std::vector<platform::GradientColorKey> main, emission;
    const std::size_t n = cur - rem + 1;
    for (std::size_t k = 0; k < n; ++k) {
        const MinMaxMat& band = bands[cur - k];
        const float time = static_cast<float>(k) / static_cast<float>(n - 1);
        platform::Color c = platform::Color::white(), em = platform::Color::black();
        if (materials) {
            const auto& material = materials->Get(band.Mat);
            c = material->color();
            em = material->GetColor(EmissionColor());
        }
        main.push_back({c.WithAlpha(1.0f), time});
        emission.push_back({em.WithAlpha(1.0f), time});
    }
    EnemyViewInfo* view = enemy->viewInfo.Get();
    if (!view) return;
    view->gradient = platform::Gradient(main);
    view->emissionGradient = platform::Gradient(emission);
    platform::Renderer* renderer = view->Renderer();
    if (!renderer) return;
    const platform::MaterialPtr& material = renderer->material();
    tween::Tween c = tween::GradientColor(material, view->gradient, platform::Material::kColor, duration);
    tween::Tween em =
        tween::GradientColor(material, view->emissionGradient, platform::Material::kEmissionColor, duration);
    if (fight) {
        fight->color = c;
        fight->emission = em;
    }
}

}  // namespace kelvane::hypercasual
