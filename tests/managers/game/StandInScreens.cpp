/*
 * Fills a GUI pool with templates for four small windows and turns a click on a window's button
 * into one signal of the CGame contract. Register builds the button under the template root and
 * stores it in the window; Init subscribes to its click, and the OnPressed override fires the
 * signal.
 */
#include "managers/game/StandInScreens.h"

#include <string>

#include "contracts/CGame.h"
#include "core/Container.h"
#include "gui/GuiTemplates.h"
#include "platform/pool/SpawnPool.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace kelvane::hypercasual::standins {

namespace {
std::shared_ptr<CGame> Game() { return tarnwick::common::App::Common().Resolve<CGame>(); }

template <class T>
void Register(platform::SpawnPool& pool, const char* buttonName) {
    // The lambda keeps only the pointer, so buttonName must outlive it, as the string literals
    // passed below do. With null the window gets no button and Init subscribes to nothing.
    gui::RegisterWindow<T>(pool, [buttonName](T& window, platform::GameObject& root) {
        if (!buttonName) return;
        auto* object = platform::GameObject::Create<platform::ui::RectTransform>(buttonName, root.transform());
        auto* rect = static_cast<platform::ui::RectTransform*>(object->transform());
        rect->SetLayout({0.5f, 0.1f}, {0.5f, 0.1f}, {0.5f, 0.5f}, {0, 0}, {400, 120});
        object->AddComponent<platform::ui::Image>();
        window.button = object->AddComponent<platform::ui::Button>();
    });
}
}  // namespace

void StandInWindow::Init() {
    GuiController::Init();
    if (auto* b = button.Get()) ButtonBindings().Add(b->onClick.Subscribe([this] { OnPressed(); }));
}

void LobbyScreen::OnPressed() {
    // The contract is looked up on each press, so a click while no game is published does nothing.
    if (auto game = Game()) game->StartGameplay.Fire();
}
void WinScreen::OnPressed() {
    if (auto game = Game()) game->LoadNextLevel.Fire();
}
void FailScreen::OnPressed() {
    if (auto game = Game()) game->RestartLevel.Fire(false);
}

void RegisterStandInScreens(platform::SpawnPool& guiPool) {
    Register<LobbyScreen>(guiPool, "playBtn");
    Register<GameScreen>(guiPool, nullptr);
    Register<WinScreen>(guiPool, "continueBtn");
    Register<FailScreen>(guiPool, "continueBtn");
}

}  // namespace kelvane::hypercasual::standins
