#include "gameplay/systems/SPlayers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Container.h"
#include "gameplay/infos/FoodInfo.h"
#include "gameplay/infos/LevelInfo.h"
#include "gameplay/infos/ViewInfos.h"
#include "gameplay/systems/GameplayMath.h"
#include "managers/configmgr/CConfig.h"
#include "managers/configmgr/MaterialLibrary.h"
#include "managers/data/CData.h"
#include "managers/game/CGame.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "util/KelvaneLog.h"

namespace kelvane::hypercasual {

using tarnwick::common::App;
namespace tween = platform::tween;

namespace {

// A linear int tween of hit points in the late phase; it ends silently if `owner` goes away.
void DrainHp(platform::GameObject* owner, std::int32_t from, std::int32_t to, float duration,
             std::function<void(const int&)> onValue) {
    tween::Value<int>(from, to, duration, std::move(onValue))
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

}  // namespace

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
    player->LifetimeDisposables.Add(player->StopByFood.Subscribe([handle](FoodInfo* const& food) {
        PlayerInfo* p = handle.Get();
        if (!p || !food) return;
        p->CurrentHP.Set(p->CurrentHP.Value() + food->CurrentHP.Value());
        food->CurrentHP.Set(0);
    }));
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
        const float duration = player->FinishPushTime();
        DrainHp(player->gameObject(), player->CurrentHP.Value(), 0, duration, [p, e](const int& v) {
            if (PlayerInfo* pl = p.Get()) pl->CurrentHP.Set(v);
            if (EnemyInfo* en = e.Get()) en->CurrentHp.Set(v);
        });
        std::shared_ptr<CGame> game = _game;
        player->LifetimeDisposables.Add(
            platform::Engine::Current().After(duration + core.playerDeathTimeout, [game] { game->OnLevelCompleted.Fire(true); }));
        return;
    }
    const std::int32_t d = player->CurrentHP.Value() - enemy->CurrentHp.Value();
    const std::int32_t a = std::abs(d);
    const float duration = core.playerBasePushEnemyDuration;
    const std::int32_t playerEnd = d >= 0 ? a : 0;
    const std::int32_t enemyEnd = d >= 0 ? 0 : a;
    DrainHp(player->gameObject(), player->CurrentHP.Value(), playerEnd, duration, [p](const int& v) {
        if (PlayerInfo* pl = p.Get()) pl->CurrentHP.Set(v);
    });
    DrainHp(enemy->gameObject(), enemy->CurrentHp.Value(), enemyEnd, duration, [e](const int& v) {
        if (EnemyInfo* en = e.Get()) en->CurrentHp.Set(v);
    });
}

void SPlayers::LerpEnemyColor(PlayerInfo* player, EnemyInfo* enemy) {
    const auto& core = *_config->Core();
    const float duration = OnFinish() ? player->FinishPushTime() : core.playerBasePushEnemyDuration;
    const auto& color = _config->Color();
    if (!color || color->NewCubeColors.empty()) return;
    const auto& bands = color->NewCubeColors;
    const std::int32_t hp = enemy->CurrentHp.Value();
    const std::int32_t left = std::max(0, hp - player->CurrentHP.Value());
    const std::size_t cur = BandOf(bands, hp);
    const std::size_t rem = BandOf(bands, left);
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
    tween::GradientColor(material, view->gradient, platform::Material::kColor, duration);
    tween::GradientColor(material, view->emissionGradient, platform::Material::kEmissionColor, duration);
}

}  // namespace kelvane::hypercasual
