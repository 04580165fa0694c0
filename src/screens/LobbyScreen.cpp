/*
 * Fills the window shown before a level with its play button, level strip, upgrades and way to the
 * collection. Init starts InitAsync, which awaits the game and the data, binds the controls and
 * leaves the upgrades to a second routine, so waiting for CConfig holds up nothing else. The level
 * strip is laid out from the subscription to the level number.
 */
#include "screens/LobbyScreen.h"

#include "contracts/CConfig.h"
#include "contracts/CData.h"
#include "contracts/CGame.h"
#include "core/Container.h"
#include "gameplay/infos/LevelInfo.h"
#include "gui/GuiManager.h"
#include "screens/CollectionScreen.h"
#include "screens/ScreenKit.h"

namespace kelvane::hypercasual::screens {

using tarnwick::common::App;

void LobbyScreen::Init() {
    GuiController::Init();
    LifetimeDisposables().Add(platform::StartRoutine(InitAsync()));
}

platform::Task<> LobbyScreen::InitAsync() {
    _game = co_await App::Common().ResolveAsync<CGame>();
    _data = co_await App::Common().ResolveAsync<CData>();

    if (auto* play = playBtn.Get()) {
        std::weak_ptr<CGame> game = _game;
        // First() ends the stream after one click, so a double tap cannot start the gameplay
        // twice.
        ButtonBindings().Add(play->onClick.AsStream().First().Subscribe([game](const platform::Unit&) {
            if (auto g = game.lock()) g->StartGameplay.Fire();
        }));
    }
    platform::Weak<LobbyScreen> self(this);
    if (auto* collection = collectionButton.Get())
        ButtonBindings().Add(collection->onClick.Subscribe([self] {
            if (auto* me = self.Get()) me->OpenCollection();
        }));

    LifetimeDisposables().Add(_data->CurrentLevelNumber.Subscribe([self](const std::int32_t& n) {
        if (auto* me = self.Get()) me->LayoutLevelStrip(n);
    }));
    LifetimeDisposables().Add(RefreshNextFrame(moneyProcImage.Get()));
    LifetimeDisposables().Add(platform::StartRoutine(ShowUpgrades()));
}

void LobbyScreen::LayoutLevelStrip(int n) {
    const int count = static_cast<int>(levelToggles.size());
    if (count < 1) return;
    // The second modulo keeps k in range for a negative n: with 5 toggles, -1 gives 4. For n = 7,
    // k is 2, the cells read 6 to 10 and the third, reading 8, is current.
    const int k = ((n % count) + count) % count;
    for (int i = 0; i < count; ++i) {
        auto* toggle = levelToggles[static_cast<std::size_t>(i)].Get();
        if (!toggle) continue;
        const int state = i < k ? LevelToggle::Passed : (i == k ? LevelToggle::Current : LevelToggle::Ahead);
        toggle->Init(static_cast<long long>(n) - k + i + 1, state);  // in 64 bits: n may be at either end of int
    }
}

platform::Task<> LobbyScreen::ShowUpgrades() {
    auto config = co_await App::Common().ResolveAsync<CConfig>();
    // Without an upgrades config the count is 0 and every button is hidden.
    const std::size_t configured = config->Upgrades() ? config->Upgrades()->upgrades.size() : 0;
    GridLayout* grid = nullptr;
    for (std::size_t id = 0; id < upgradeButtons.size(); ++id) {
        auto* widget = upgradeButtons[id].Get();
        if (!widget) continue;
        widget->gameObject()->SetActive(id < configured);
        if (id < configured) widget->Init(static_cast<int>(id));
        // Overwritten on each pass, so one grid is arranged after the loop; the buttons are
        // expected to share a row.
        if (auto* row = widget->gameObject()->parent()) grid = row->GetComponent<GridLayout>();
    }
    // The cards beside them close up or make room.
    if (grid) grid->Arrange();
}

void LobbyScreen::OpenCollection() {
    auto* manager = Manager();
    if (!manager) return;
    // Starts at the first page, whichever one was open before.
    if (auto* collection = manager->Show<CollectionScreen>(gui::DisplayMode::DialogHideScreen)) collection->OpenPage(0);
}

}  // namespace kelvane::hypercasual::screens
