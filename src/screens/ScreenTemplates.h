#pragma once
// The game's window templates in the pool "GuiPool" (one per screen class, named by its short
// name) and the pieces the collection screen copies at run time.
//   RegisterScreens(pool, def)  LobbyScreen, GameScreen, WinScreen, FailScreen, CollectionScreen,
//                               RateUsScreen, each with `def.preload` idle copies
//   GameScreenTypes()           the screens the game flow shows, for MGame::screens
// Layout: portrait, bright pill buttons, content inside the screen's safe area; objects are named
// by the fields they fill (playBtn, continueBtn, buyButton, closeButton, settingsButton,
// rateUsButton, backButton, collectionButton, soundToggle, vibroToggle).
#include "managers/game/MGame.h"
#include "platform/pool/SpawnPool.h"
#include "platform/pool/Template.h"
#include "screens/StoreSettings.h"

namespace kelvane::hypercasual::screens {

struct ScreenTemplatesDef {
    StoreSettings store;
    int levelToggles = 5;  // cells of the lobby's level strip
    // Idle copies per window: a copy built on demand misses its first set-up, so keep one spare.
    int preload = 2;
};

void RegisterScreens(platform::SpawnPool& pool, const ScreenTemplatesDef& def = {});

platform::TemplatePtr CollectionPageTemplate();
platform::TemplatePtr CollectionCellTemplate();
platform::TemplatePtr PageDotTemplate();
platform::TemplatePtr UnlockEffectTemplate();

GameScreens GameScreenTypes();

}  // namespace kelvane::hypercasual::screens
