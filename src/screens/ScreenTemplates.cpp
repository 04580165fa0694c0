#include "screens/ScreenTemplates.h"

#include <functional>
#include <string>
#include <vector>

#include "gui/GuiTemplates.h"
#include "gui/localization/LocalizedText.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PageScrollView.h"
#include "screens/CollectionScreen.h"
#include "screens/GameScreen.h"
#include "screens/LobbyScreen.h"
#include "screens/RateUsScreen.h"
#include "screens/ResultScreens.h"
#include "screens/ScreenKit.h"
#include "screens/ScreenWidgets.h"
#include "screens/SettingsMenu.h"
#include "screens/UICollectionItem.h"

namespace kelvane::hypercasual::screens {

using platform::GameObject;
using platform::Transform;
using platform::ui::Color;
using platform::ui::TextAnchor;

namespace {

constexpr float kTopRow = -70.0f;  // y of the top bar's centre below the safe area's top edge
constexpr int kLobbyUpgrades = 2;  // upgrade cards in the lobby, for upgrade ids 0 and 1

// ---- shared pieces -------------------------------------------------------------------------

// Money caption in a coin pill; the MoneyLabel sits on the pill so it refreshes the pill's image.
platform::ui::RoundedImage* MoneyPanel(Transform* parent, const Box& box) {
    platform::ui::RoundedImage* background = nullptr;
    auto* value = CoinPill(parent, "MoneyPanel", box, &background);
    auto* money = background->gameObject()->AddComponent<MoneyLabel>();
    money->label = value;
    return background;
}

// "LEVEL n" on a dark pill, so it reads over whatever part of the level lies behind it.
LevelLabel* LevelCaptionLabel(Transform* parent, const Box& box, float fontSize) {
    auto* pill = Panel(parent, "LevelCaption", box, palette::Shade, box.size.y / 2);
    auto* text =
        Label(pill->transform(), "LevelLabel", Box::Fill(box.size.y / 6), LevelCaption(1), fontSize, palette::White);
    auto* widget = text->gameObject()->AddComponent<LevelLabel>();
    widget->label = text;
    return widget;
}

LevelToggle* LevelCell(Transform* parent, int index, float x) {
    auto* cell = Node(parent, "LevelToggle" + std::to_string(index), Box::At({0.5f, 0.5f}, {x, 0}, {120, 120}));
    auto* toggle = cell->AddComponent<LevelToggle>();
    struct Look {
        const char* name;
        Color fill;
        Color text;
        float size;
    };
    const Look looks[] = {{"Passed", palette::Green, palette::White, 96},
                          {"Current", palette::White, palette::Ink, 120},
                          {"Ahead", {1, 1, 1, 0.28f}, palette::White, 96}};
    for (const auto& look : looks) {
        auto* state = Panel(cell->transform(), look.name, Box::At({0.5f, 0.5f}, {0, 0}, {look.size, look.size}),
                            look.fill, look.size / 2);
        toggle->states.emplace_back(state->gameObject());
        toggle->levelNum.emplace_back(
            Label(state->transform(), "Number", Box::Fill(), "1", look.size * 0.42f, look.text));
    }
    return toggle;
}

// One upgrade's card: what it is, what it gives now, the price of the next level (or MAX), and
// the upgrade's level on a badge.
// The whole card is the buy button; its name carries the upgrade id ("buyUpgrade0").
UpgradeButton* UpgradeCard(Transform* parent, int id, const Box& box, const Color& color) {
    const std::string suffix = std::to_string(id);
    auto* card = Node(parent, "UpgradeButton" + suffix, box);
    auto* widget = card->AddComponent<UpgradeButton>();
    constexpr float kCorner = 44;
    auto* buy = PlainButton(card->transform(), "buyUpgrade" + suffix, Box::Fill(), color, "");
    std::vector<platform::ui::RoundedImage*> faces;  // the pointer target, shadow and face of the button
    buy->gameObject()->GetComponentsInChildren(faces, true);
    for (auto* image : faces) image->SetCornerRadius(kCorner);
    // From the top: the title, the effect, the price; the level badge sits on the top edge, above.
    auto* pill =
        Panel(buy->transform(), "PricePill", Box::At({0.5f, 0}, {0.5f, 0}, {0, 14}, {236, 58}), palette::Shade, 29);
    auto* coin = Panel(pill->transform(), "Coin", Box::At({0, 0.5f}, {0, 0.5f}, {8, 0}, {44, 44}), palette::Gold, 22);
    Panel(coin->transform(), "Shine", Box::Fill(10), {1, 0.9f, 0.5f, 1}, 12);
    widget->price = Label(pill->transform(), "price", Box::Span({0, 0}, {1, 1}, {-60, 0}, {26, 0}), "0", 40);
    widget->buyButton = buy;
    auto* max = Panel(card->transform(), "maxButton", Box::Fill(), palette::Grey, kCorner);
    Label(max->transform(), "Caption", Box::At({0.5f, 0}, {0.5f, 0}, {0, 14}, {236, 58}), "STR_MAX", 44);
    max->gameObject()->SetActive(false);
    widget->maxButton = max->gameObject();
    // Above both faces, so they stay in sight at the top level too.
    auto* title = Label(card->transform(), "title", Box::Span({0, 1}, {1, 1}, {-36, 44}, {0, -32}), "STR_UPGRADE", 36);
    widget->title = title->gameObject()->GetComponent<kelvane::gui::LocalizedText>();
    widget->effectLabel = Label(card->transform(), "effect", Box::Span({0, 0}, {1, 0}, {-36, 56}, {0, 104}), "+0", 46);
    // The upgrade's own level on a badge over its top corner, clear of the title, so it is not taken
    // for the level caption.
    auto* badge = Panel(card->transform(), "LevelBadge", Box::At({1, 1}, {1, 0}, {10, -8}, {120, 52}), palette::Ink, 26);
    widget->levelLabel = Label(badge->transform(), "levelLabel", Box::Fill(6), UpgradeLevelCaption(1), 32);
    return widget;
}

// "LANGUAGE" and a button naming the language in use, which switches to the next one.
void LanguageRow(SettingsMenu& menu, Transform* parent, const Box& box) {
    constexpr glm::vec2 kButton{200, 96};
    constexpr float kGap = 36;  // between the caption's end and the button, as in the switch rows
    auto* row = Node(parent, "languageRow", box);
    row->AddComponent<kelvane::gui::RightToLeftMirror>();
    Label(row->transform(), "Caption", Box{{0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {-(kButton.x + kGap), 0}}, "STR_LANGUAGE",
          52, palette::Ink, true, TextAnchor::MiddleLeft);
    auto* button = PlainButton(row->transform(), "languageButton", Box::At({1, 0.5f}, {1, 0.5f}, {0, 0}, kButton),
                               palette::Blue, "");
    auto* name = Label(button->transform(), "languageName", Box::Fill(16), "", 44);
    name->SetAutoSize(true, 22, 44);
    menu.languageButton = button;
    menu.languageName = name;
}

// The settings menu in a layer of its own over the whole window: the gear at the top left, the
// panel it unfolds, and beneath the panel a dim backdrop that covers the rest of the lobby and
// folds the panel when tapped.
SettingsMenu* Settings(Transform* windowRoot) {
    auto* layer = Node(windowRoot, "SettingsLayer", Box::Fill());
    auto* backdrop = Node(layer->transform(), "settingsBackdrop", Box::Fill());
    auto* dim = Rounded(backdrop, palette::Dim, 0, true);
    auto* fold = backdrop->AddComponent<platform::ui::Button>();
    fold->SetTargetGraphic(dim);
    fold->SetTransition(platform::ui::Selectable::Transition::None);
    backdrop->SetActive(false);

    auto* top = SafePanel(layer->transform())->transform();
    auto* root = Node(top, "SettingsMenu", Box::At({0, 1}, {0, 1}, {40, kTopRow + 60}, {120, 120}));
    auto* menu = root->AddComponent<SettingsMenu>();
    menu->backdrop = fold;
    auto* gear = PlainButton(root->transform(), "settingsButton", Box::Fill(), palette::White, "");
    GearIcon(gear->transform(), "Gear", Box::At({0.5f, 0.5f}, {0, 0}, {76, 76}), palette::Ink, palette::White);
    menu->settingsButton = gear;

    auto* panel =
        Panel(root->transform(), "settingsMenu", Box::At({0, 0}, {0, 1}, {0, -24}, {620, 600}), palette::White, 48);
    panel->SetRaycastTarget(true);  // taps on the card stay on the card
    menu->settingsMenu = panel->gameObject();
    menu->soundToggle =
        SwitchRow(panel->transform(), "soundToggle", Box::At({0.5f, 1}, {0, -40}, {540, 110}), "STR_SOUND");
    menu->vibroToggle =
        SwitchRow(panel->transform(), "vibroToggle", Box::At({0.5f, 1}, {0, -170}, {540, 110}), "STR_VIBRATION");
    LanguageRow(*menu, panel->transform(), Box::At({0.5f, 1}, {0, -300}, {540, 110}));
    menu->rateUsButton = PlainButton(panel->transform(), "rateUsButton", Box::At({0.5f, 0}, {0, 50}, {540, 110}),
                                     palette::Orange, "STR_RATE_US", 48);
    panel->gameObject()->SetActive(false);
    return menu;
}

// A full-screen layer that takes every touch the window's controls leave, so nothing reaches the
// level's input surface beneath.
void TouchCatcher(Transform* windowRoot) {
    Rounded(Node(windowRoot, "TouchCatcher", Box::Fill()), palette::Clear, 0, true);
}

// A full-screen dim layer that also keeps taps from reaching the game below.
void Backdrop(Transform* parent, const Color& color) {
    auto* dim = Panel(parent, "Backdrop", Box::Fill(), color, 0);
    dim->SetRaycastTarget(true);
}

// ---- windows --------------------------------------------------------------------------------

void BuildLobby(LobbyScreen& w, GameObject& root, int toggles) {
    w._animationType = gui::GuiController::AnimationType::CrossFade;
    // The lobby takes every touch: a swipe over it does nothing until PLAY starts the level.
    TouchCatcher(root.transform());
    auto* top = SafePanel(root.transform())->transform();

    w.moneyProcImage = MoneyPanel(top, Box::At({1, 1}, {1, 0.5f}, {-40, kTopRow}, {300, 110}));

    LevelCaptionLabel(top, Box::At({0.5f, 1}, {0, -250}, {560, 124}), 80);
    auto* strip = Node(top, "LevelStrip", Box::At({0.5f, 1}, {0, -390}, {900, 140}));
    const float step = 170.0f;
    const float first = -step * static_cast<float>(toggles - 1) / 2;
    for (int i = 0; i + 1 < toggles; ++i)  // the track between the cells, drawn behind them
        Panel(strip->transform(), "Link" + std::to_string(i),
              Box::At({0.5f, 0.5f}, {first + step * (static_cast<float>(i) + 0.5f), 0}, {step - 60, 14}),
              {1, 1, 1, 0.45f}, 7);
    for (int i = 0; i < toggles; ++i)
        w.levelToggles.emplace_back(LevelCell(strip->transform(), i, first + step * static_cast<float>(i)));

    // Skins and the upgrades in one row above the play button, up to three cards side by side; the
    // lobby arranges the row again whenever a card is shown or hidden.
    auto* row = Node(top, "ButtonRow", Box::At({0.5f, 0}, {0.5f, 0}, {0, 540}, {1020, 210}));
    auto* grid = row->AddComponent<GridLayout>();
    grid->columns = 3;
    grid->cellSize = {320, 190};
    grid->spacing = {30, 0};
    w.collectionButton = PlainButton(row->transform(), "collectionButton", Box::At({0.5f, 0.5f}, {0, 0}, grid->cellSize),
                                     palette::Blue, "STR_SKINS", 56);
    const Color upgradeColors[] = {palette::Pink, palette::Orange};
    for (int id = 0; id < kLobbyUpgrades; ++id)
        w.upgradeButtons.emplace_back(
            UpgradeCard(row->transform(), id, Box::At({0.5f, 0.5f}, {0, 0}, grid->cellSize), upgradeColors[id]));
    grid->Arrange();

    w.playBtn = PushButton(top, "playBtn", Box::At({0.5f, 0}, {0, 300}, {660, 190}), palette::Green, "STR_PLAY", 88);
    // Last, so the unfolded panel draws and takes taps above everything else in the lobby.
    Settings(root.transform());
}

void BuildGame(GameScreen& w, GameObject& root) {
    w._animationType = gui::GuiController::AnimationType::CrossFade;
    auto* safe = SafePanel(root.transform());
    auto* top = safe->transform();
    // The top bar: the restart button in the corner, the level beside it, the money (on tutorial
    // levels) on the right. The button is the size and place of the lobby's gear.
    auto* restart =
        PlainButton(top, "restartButton", Box::At({0, 1}, {0, 1}, {40, kTopRow + 60}, {120, 120}), palette::White, "");
    RestartIcon(restart->transform(), "Arrow", Box::At({0.5f, 0.5f}, {0, 0}, {80, 80}), palette::Ink, palette::White);
    w.restartButton = restart;
    LevelCaptionLabel(top, Box::At({0, 1}, {0, 0.5f}, {184, kTopRow}, {380, 110}), 64);
    w.moneyProcImage = MoneyPanel(top, Box::At({1, 1}, {1, 0.5f}, {-40, kTopRow}, {300, 110}));
    w.moneyPanelGo = w.moneyProcImage.Get()->gameObject();
    w.moneyPanelGo.Get()->SetActive(false);

    auto* hint = Node(top, "TutorialFinger", Box::At({0.5f, 0}, {0, 520}, {170, 170}));
    auto* ring = Rounded(hint, {1, 1, 1, 0.35f}, 85);
    (void)ring;
    Panel(hint->transform(), "Tip", Box::Fill(30), palette::White, 55);
    hint->AddComponent<SwipeHintAnimation>();
    Label(hint->transform(), "Caption", Box::At({0.5f, 0}, {0.5f, 1}, {0, -30}, {900, 100}), "STR_SWIPE_TO_MOVE", 60);
    hint->SetActive(false);
    w.tutorialFinger = RectOf(hint);
}

void BuildResultCard(Transform* top, const std::string& title, const Color& titleColor) {
    auto* card = Panel(top, "Card", Box::At({0.5f, 0.5f}, {0, 100}, {860, 800}), palette::White, 64);
    Panel(card->transform(), "Ribbon", Box::At({0.5f, 1}, {0, -10}, {940, 190}), titleColor, 95);
    Label(card->transform(), "Title", Box::At({0.5f, 1}, {0, -10}, {900, 190}), title, 80);
}

void BuildWin(WinScreen& w, GameObject& root) {
    w._animationType = gui::GuiController::AnimationType::CrossFade;
    Backdrop(root.transform(), palette::Dim);
    auto* top = SafePanel(root.transform())->transform();
    BuildResultCard(top, "STR_LEVEL_COMPLETE", palette::Green);
    Label(top, "RewardCaption", Box::At({0.5f, 0.5f}, {0, 260}, {700, 80}), "STR_REWARD", 52, palette::Grey);
    // The coin, then the amount from a gap to its right; the pair sits about the card's middle.
    auto* coin = Panel(top, "Coin", Box::At({0.5f, 0.5f}, {-230, 90}, {140, 140}), palette::Gold, 70);
    Panel(coin->transform(), "Shine", Box::Fill(30), {1, 0.9f, 0.5f, 1}, 40);
    w.rewardText = Label(top, "rewardText", Box::At({0.5f, 0.5f}, {0, 0.5f}, {-130, 90}, {520, 180}), "+0", 140,
                         palette::Orange, true, TextAnchor::MiddleLeft);
    w.rewardBonusText =
        Label(top, "rewardBonusText", Box::At({0.5f, 0.5f}, {0, -30}, {700, 64}), "", 46, palette::Orange);
    w.rewardBonusText.Get()->gameObject()->SetActive(false);
    w.continueBtn =
        PushButton(top, "continueBtn", Box::At({0.5f, 0.5f}, {0, -170}, {620, 170}), palette::Green, "STR_CONTINUE", 72);
}

void BuildFail(FailScreen& w, GameObject& root) {
    w._animationType = gui::GuiController::AnimationType::CrossFade;
    Backdrop(root.transform(), palette::Dim);
    auto* top = SafePanel(root.transform())->transform();
    BuildResultCard(top, "STR_LEVEL_FAILED", palette::Pink);
    FaceIcon(top, "Face", Box::At({0.5f, 0.5f}, {0, 110}, {230, 230}), Mood::Sad, palette::Grey, palette::White);
    w.continueBtn = PushButton(top, "continueBtn", Box::At({0.5f, 0.5f}, {0, -170}, {620, 170}), palette::Orange,
                               "STR_TRY_AGAIN", 72);
}

void BuildCollection(CollectionScreen& w, GameObject& root) {
    w._animationType = gui::GuiController::AnimationType::CrossFade;
    Backdrop(root.transform(), palette::Sky);
    auto* top = SafePanel(root.transform())->transform();
    Label(top, "Title", Box::At({0.5f, 1}, {0, kTopRow - 80}, {800, 130}), "STR_SKINS", 96);
    MoneyPanel(top, Box::At({0, 1}, {0, 0.5f}, {40, kTopRow}, {300, 110}));
    auto* close =
        PlainButton(top, "closeButton", Box::At({1, 1}, {1, 0.5f}, {-40, kTopRow}, {110, 110}), palette::Pink, "");
    CrossIcon(close->transform(), "Cross", Box::At({0.5f, 0.5f}, {0, 0}, {56, 56}), palette::White);
    w.closeButton = close;

    auto* port = Node(top, "viewport", Box::Span({0, 0.5f}, {1, 0.5f}, {0, 760}, {0, 60}));
    port->AddComponent<platform::ui::RectMask2D>();
    Rounded(port, palette::Clear, 0, true);  // catches the swipes between cells
    auto* content = Node(port->transform(), "pages", Box::Fill());
    auto* view = port->AddComponent<platform::ui::PageScrollView>();
    view->SetContent(RectOf(content));
    w.scroll = view;
    w.viewport = RectOf(port);
    w.pagesParent = RectOf(content);

    auto* dots = Node(top, "pagination", Box::At({0.5f, 0.5f}, {0, -380}, {400, 40}));
    auto* grid = dots->AddComponent<GridLayout>();
    grid->columns = 8;
    grid->cellSize = {30, 30};
    grid->spacing = {24, 0};
    w.paginationParent = RectOf(dots);

    auto* buy = PlainButton(top, "buyButton", Box::At({0.5f, 0}, {0, 260}, {700, 180}), palette::Orange, "");
    Label(buy->transform(), "Title", Box::Span({0, 0.5f}, {1, 1}, {0, 0}, {0, -10}), "STR_UNLOCK_RANDOM", 52);
    w.priceText =
        Label(buy->transform(), "priceText", Box::Span({0, 0}, {1, 0.5f}, {0, 0}, {0, 12}), "0", 52, palette::Ink);
    w.buyButton = buy;

    w.pageTemplate = CollectionPageTemplate();
    w.cellTemplate = CollectionCellTemplate();
    w.pageDotTemplate = PageDotTemplate();
}

void BuildRateUs(RateUsScreen& w, GameObject& root, const StoreSettings& store) {
    w._animationType = gui::GuiController::AnimationType::CrossFade;
    w.storeHost = store.storeHost;
    auto* top = SafePanel(root.transform())->transform();
    auto* card = Panel(top, "Card", Box::At({0.5f, 0.5f}, {0, 0}, {880, 900}), palette::White, 64);
    card->SetRaycastTarget(true);
    auto* c = card->transform();
    // From the top: the question, five stars, the two-line message, then the buttons from the bottom.
    Label(c, "Title", Box::At({0.5f, 1}, {0, -70}, {800, 110}), "STR_RATE_US_TITLE", 68, palette::Ink);
    for (int i = 0; i < 5; ++i)
        StarIcon(c, "Star" + std::to_string(i),
                 Box::At({0.5f, 1}, {0.5f, 0.5f}, {-264.0f + 132.0f * static_cast<float>(i), -270}, {112, 112}),
                 palette::Gold);
    Label(c, "Message", Box::At({0.5f, 1}, {0, -365}, {780, 130}), "STR_RATE_US_MESSAGE", 46, palette::Grey, false);
    w.rateUsButton =
        PlainButton(c, "rateUsButton", Box::At({0.5f, 0}, {0, 200}, {620, 150}), palette::Green, "STR_RATE", 64);
    w.backButton =
        PlainButton(c, "backButton", Box::At({0.5f, 0}, {0, 50}, {620, 120}), palette::Grey, "STR_NOT_NOW", 52);
}

}  // namespace

platform::TemplatePtr CollectionPageTemplate() {
    return platform::Template::Make("CollectionPage", [](Transform* parent) {
        auto* page = Node(parent, "Page", Box::Fill());
        page->AddComponent<GridLayout>();
        return page;
    });
}

platform::TemplatePtr CollectionCellTemplate() {
    static const platform::TemplatePtr effect = UnlockEffectTemplate();
    return platform::Template::Make("CollectionCell", [](Transform* parent) {
        auto* cellObject = Node(parent, "Cell", Box::At({0.5f, 0.5f}, {0, 0}, {280, 320}));
        auto* cell = cellObject->AddComponent<UICollectionItem>();
        auto* selected = Panel(cellObject->transform(), "selectedView", Box::Fill(-12), palette::Green, 54);
        cell->selectedView = selected->gameObject();
        auto* face = Panel(cellObject->transform(), "Face", Box::Fill(), palette::White, 44);
        face->SetRaycastTarget(true);
        auto* button = cellObject->AddComponent<platform::ui::Button>();
        button->SetTargetGraphic(face);
        cell->button = button;
        // The picture of the character wearing the skin (square, like the rendered preview).
        cell->preview =
            Panel(cellObject->transform(), "preview", Box::At({0.5f, 0.5f}, {0, 6}, {250, 250}), palette::White, 0);
        // Locked: the picture is a silhouette and a padlock badge sits in the corner.
        const Color badgeColor{0.20f, 0.22f, 0.34f, 1.0f};
        auto* locked = Panel(cellObject->transform(), "lockedView", Box::At({1, 0}, {-44, 44}, {72, 72}), badgeColor, 36);
        auto* lockParts = locked->transform();
        Panel(lockParts, "Shackle", Box::At({0.5f, 0.5f}, {0, 9}, {30, 34}), palette::White, 15);
        Panel(lockParts, "ShackleHole", Box::At({0.5f, 0.5f}, {0, 9}, {16, 22}), badgeColor, 8);
        Panel(lockParts, "LockBody", Box::At({0.5f, 0.5f}, {0, -8}, {40, 28}), palette::White, 6);
        Panel(lockParts, "Keyhole", Box::At({0.5f, 0.5f}, {0, -8}, {7, 12}), badgeColor, 3);
        cell->lockedView = locked->gameObject();
        auto* border = Panel(cellObject->transform(), "searchBorder", Box::Fill(-6), palette::Clear, 48);
        cell->searchBorder = border;
        cell->unlockEffect = effect;
        return cellObject;
    });
}

platform::TemplatePtr PageDotTemplate() {
    return platform::Template::Make("PageDot", [](Transform* parent) {
        return Panel(parent, "Dot", Box::At({0.5f, 0.5f}, {0, 0}, {30, 30}), {1, 1, 1, 0.35f}, 15)->gameObject();
    });
}

platform::TemplatePtr UnlockEffectTemplate() {
    return platform::Template::Make("UnlockBurst", [](Transform* parent) {
        auto* burst = Panel(parent, "UnlockBurst", Box::Fill(-20), palette::Gold, 60)->gameObject();
        burst->AddComponent<UnlockBurst>();
        return burst;
    });
}

void RegisterScreens(platform::SpawnPool& pool, const ScreenTemplatesDef& def) {
    const int toggles = def.levelToggles < 1 ? 1 : def.levelToggles;
    const int preload = def.preload;
    const StoreSettings store = def.store;
    gui::RegisterWindow<LobbyScreen>(
        pool, [toggles](LobbyScreen& w, GameObject& root) { BuildLobby(w, root, toggles); }, preload);
    gui::RegisterWindow<GameScreen>(pool, BuildGame, preload);
    gui::RegisterWindow<WinScreen>(pool, BuildWin, preload);
    gui::RegisterWindow<FailScreen>(pool, BuildFail, preload);
    gui::RegisterWindow<CollectionScreen>(pool, BuildCollection, preload);
    gui::RegisterWindow<RateUsScreen>(
        pool, [store](RateUsScreen& w, GameObject& root) { BuildRateUs(w, root, store); }, preload);
}

GameScreens GameScreenTypes() { return GameScreens::Of<LobbyScreen, GameScreen, WinScreen, FailScreen>(); }

}  // namespace kelvane::hypercasual::screens
