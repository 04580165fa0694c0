/*
 * Turns the authored assets into one GameContent and builds the loading and production scenes from
 * it. Boot prepares logging, language and sounds, then gives the engine a build list whose entries
 * are functions, so a scene's objects are made only when its entry is run. The production builder
 * works from the bottom up: cameras, pools and the GUI rig come first, because the modules,
 * managers and MGame added after them are handed pointers to those objects. Content is shared as
 * const once loaded; a different level list means a new copy, and a running game takes new content
 * through ReloadContent.
 */
#include "scenes/GameScenes.h"

#include <algorithm>
#include <cstdlib>

#include "core/Container.h"
#include "core/UpdateProvider.h"
#include "gameplay/build/EffectTemplates.h"
#include "gameplay/systems/GameplaySystems.h"
#include "graphics/QualityManager.h"
#include "graphics/ShadersWarmUp.h"
#include "gui/GuiTemplates.h"
#include "gui/canvases/CanvasBase.h"
#include "gui/effects/PortraitColumn.h"
#include "input/InputSurface.h"
#include "input/MInput.h"
#include "managers/camera/MCamera.h"
#include "managers/collection/MCollection.h"
#include "managers/configmgr/MConfig.h"
#include "managers/data/MData.h"
#include "managers/game/MGame.h"
#include "managers/rateus/MRateUs.h"
#include "managers/sound/MSound.h"
#include "modules/network/NetworkManager.h"
#include "modules/offlinebonus/OfflineBonusX.h"
#include "modules/vibrations/VibrationsManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioClip.h"
#include "platform/locale/LanguageSetting.h"
#include "platform/locale/Localization.h"
#include "platform/pool/SpawnPool.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/Light.h"
#include "platform/scene3d/ShaderPrograms.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/StartupContracts.h"
#include "screens/GuiOpeners.h"
#include "screens/ScreenKit.h"
#include "screens/ScreenTemplates.h"
#include "screens/SkinPreviews.h"
#include "startup/screen/LoadingScreen.h"
#include "util/KelvaneLog.h"

namespace kelvane::hypercasual::scenes {

namespace {

using platform::GameObject;
using platform::ui::RectTransform;

// Authored values of the scenes.
constexpr int kLoadingCanvasOrder = 1000;  // above every canvas of the game until it goes
constexpr int kInputCanvasOrder = -10;     // beneath the windows, so they take their touches first

// The cast is unchecked, so the object must have been created with a RectTransform, as UiObject
// does.
RectTransform* Rect(GameObject* object) { return static_cast<RectTransform*>(object->transform()); }

GameObject* UiObject(const std::string& name, platform::Transform* parent) {
    return GameObject::Create<RectTransform>(name, parent);
}

// A null parent puts the canvas at the root of the scene. The sorting order alone places it among
// the other canvases, and the raycaster is what lets its graphics take touches.
platform::ui::Canvas* RootCanvas(const std::string& name, int sortingOrder) {
    auto* object = UiObject(name, nullptr);
    auto* canvas = object->AddComponent<platform::ui::Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    object->AddComponent<platform::ui::GraphicRaycaster>();
    return canvas;
}

// Copies the authored settings field by field into the module's own type. A field added to both
// types must be copied here as well, or the module keeps its default for it.
modules::OfflineBonusConfig OfflineBonusFrom(const OfflineBonusConfig& authored) {
    modules::OfflineBonusConfig config;
    config.maxWaitDays = authored.maxWaitDays;
    config.limitMaxBonusAmount = authored.limitMaxBonusAmount;
    config.maxBonusAmount = authored.maxBonusAmount;
    config.secondsForGenerateBonus = authored.secondsForGenerateBonus;
    return config;
}

// The renderer's programs in every target the quality presets can draw into: the screen, and the
// effects buffer at each preset's sample count. Null headless, where nothing is compiled.
std::shared_ptr<gamegraphics::ShaderVariantCollection> RendererShaders(const gamegraphics::QualityConfig& quality) {
    auto programs = platform::ShaderPrograms::Installed();
    if (!programs) return nullptr;
    // Collects the distinct sample counts of the presets that use the effects buffer; a preset
    // without post-processing draws to the screen and adds none. Presets with 4, 4 and 2 samples
    // plus one without post-processing give two entries, 4 and 2.
    std::vector<int> sampleCounts;
    for (const auto& [name, preset] : quality.qualitySettingsDict) {
        const int samples = static_cast<int>(preset.GeneralAntiAliasing);
        if (preset.PostProcessEnabled &&
            std::find(sampleCounts.begin(), sampleCounts.end(), samples) == sampleCounts.end())
            sampleCounts.push_back(samples);
    }
    auto shaders = std::make_shared<gamegraphics::ShaderVariantCollection>();
    shaders->name = "Renderer";
    shaders->shaderCount = programs->programs;
    // The 1 stands for the screen, which is a target even when no preset has post-processing. With
    // 10 states per target and two sample counts this is 10 * 3 = 30.
    shaders->variantCount = programs->statesPerTarget * static_cast<int>(1 + sampleCounts.size());
    // Captured by value, because the warm-up can be called after this function has returned and
    // its local list is gone.
    shaders->warmUp = [programs, sampleCounts] { programs->warmUp(sampleCounts); };
    return shaders;
}

// Every window of the game in the GUI pool; returns the ones the game flow shows.
GameScreens ScreensOfTheGame(platform::SpawnPool& guiPool, const GameContent& content) {
    screens::ScreenTemplatesDef def;
    def.store = content.store;
    screens::RegisterScreens(guiPool, def);
    return screens::GameScreenTypes();
}

// Puts every module on one "Modules" object and gives each its settings right after adding it. The
// quality camera and the input canvas must already exist, since the modules are handed objects
// that belong to them.
void AddModules(const GameContent& content, GameObject* qualityCamera, platform::ui::Canvas* inputCanvas) {
    auto* modules = GameObject::Create("Modules");

    // The surface lives under the input canvas while MInput sits on "Modules", so the two are
    // joined by pointers instead of by the object tree.
    auto* surface = tarnwick::common::input::CreateInputSurface(inputCanvas->transform());
    auto* input = modules->AddComponent<tarnwick::common::input::MInput>();
    input->_inputImage = surface;
    input->_inputRectTransform = surface->rectTransform();

    auto* vibrations = modules->AddComponent<kelvane::modules::VibrationsManager>();
    // The module gets a copy of its own, so it does not depend on how long the content lives.
    vibrations->_config = std::make_shared<const VibrationsConfig>(content.config.vibrations);

    auto* warmUp = modules->AddComponent<gamegraphics::MShadersWarmUpHelper>();
    // Null when no shader programs are installed, so the helper has to accept having nothing to
    // warm up.
    warmUp->Shaders = RendererShaders(content.config.quality);

    auto* quality = modules->AddComponent<gamegraphics::QualityManager>();
    const auto& limits = content.config.quality.scoreLimits;
    quality->SetScoreLimits(limits.lowMaxScores, limits.mediumMaxScores, limits.highMaxScores);
    quality->SetQualityConfig(content.config.quality);
    quality->SetQualityCamera(qualityCamera);

    auto* network = modules->AddComponent<kelvane::modules::NetworkManager>();
    network->Configure(content.network);

    auto* offlineBonus = modules->AddComponent<kelvane::modules::OfflineBonusX>();
    offlineBonus->SetConfig(OfflineBonusFrom(content.config.offlineBonus));
}

// Adds the one manager that `kind` names and connects it to what it needs from the content or the
// scene. A new ManagerKind needs a case here: there is no default, so a kind without one would add
// nothing at run time.
void AddManager(GameObject* managers, ManagerKind kind, const GameContent& content, platform::Camera* mainCamera,
                platform::Camera* screenCamera) {
    switch (kind) {
        case ManagerKind::Config: {
            auto* config = managers->AddComponent<MConfig>();
            config->Assign(content.config);
            // Null means that the configured list is to be played, so SetLevels is called only for
            // a list that replaces it.
            if (content.levels) config->SetLevels(content.levels);
            break;
        }
        case ManagerKind::Data: managers->AddComponent<MData>(); break;
        case ManagerKind::Collection: {
            auto* collection = managers->AddComponent<MCollection>();
            collection->screenOpener = std::make_shared<screens::GuiCollectionScreenOpener>();
            break;
        }
        case ManagerKind::Sound: managers->AddComponent<MSound>()->settings = content.config.sound; break;
        case ManagerKind::RateUs:
            managers->AddComponent<MRateUs>()->dialogOpener = std::make_shared<screens::GuiRateUsDialogOpener>();
            break;
        case ManagerKind::Camera: {
            auto* camera = managers->AddComponent<MCamera>();
            camera->_mainCamera = mainCamera;
            // Swipes are measured on the screen; the main camera's own pixels are its buffer's,
            // smaller when the quality preset downsamples.
            camera->_inputCamera = screenCamera;
            break;
        }
    }
}

// A level list of its own may be shorter than the configured one.
void ClampCyclingStart(GameContent& content) {
    // A reference into the content, so the correction is made in place. With five levels 0 to 4
    // are kept, while 5 or -1 becomes 0; with an empty list the result is 0 too. `levels` must not
    // be null, which both callers check first.
    auto& from = content.config.core.cyclingLevelFrom;
    if (from < 0 || static_cast<std::size_t>(from) >= content.levels->size()) from = 0;
}

}  // namespace

// Follows managerOrder literally: a kind left out of the list is not added, and a kind listed
// twice is added twice.
GameObject* AddManagers(const GameContent& content, platform::Camera* mainCamera, platform::Camera* screenCamera) {
    auto* managers = GameObject::Create("Managers");
    for (ManagerKind kind : content.managerOrder) AddManager(managers, kind, content, mainCamera, screenCamera);
    return managers;
}

std::filesystem::path DefaultAssetsDir() {
    // A variable that is set but empty counts as unset; otherwise the assets path would be empty
    // and "config" would be looked up in the working folder.
    if (const char* env = std::getenv("HC_ASSETS"); env && *env) return env;
    return "assets";
}

// Reads the configuration first, because the level rules are derived from it, then an optional
// level list, then the optional settings files. An exception from any of the loaders leaves
// through here, so a caller never receives half-filled content.
std::shared_ptr<const GameContent> LoadContent(const GameOptions& options) {
    auto content = std::make_shared<GameContent>();
    content->assetsDir = options.assetsDir.empty() ? DefaultAssetsDir() : options.assetsDir;
    content->config = LoadConfigSet(content->assetsDir / "config");
    const LevelRules rules = LevelRules::From(content->config.core);
    // A single file wins when both options are given. With neither, `levels` stays null.
    if (options.levelFile)
        content->levels = LevelTemplateList::FromFiles({*options.levelFile}, rules);
    else if (options.levelsDir)
        content->levels = LevelTemplateList::FromDirectory(*options.levelsDir, rules);
    // Has to wait for the level list, since the starting index is checked against its size.
    if (content->levels) ClampCyclingStart(*content);
    const auto network = content->assetsDir / "config" / "network.json";
    // A missing network.json or store.json is accepted and leaves the default settings in place;
    // only a file that exists is read.
    if (std::filesystem::exists(network)) content->network = modules::LoadNetworkSettings(network);
    const auto store = content->assetsDir / "config" / "store.json";
    if (std::filesystem::exists(store)) content->store = screens::LoadStoreSettings(store);
    return content;
}

std::shared_ptr<const GameContent> WithLevels(const GameContent& content,
                                              std::shared_ptr<const LevelTemplateList> levels) {
    // The copy takes the new list and the corrected index, so scenes still holding the old content
    // see no change. The index starts from the value in `content`: one that was already set to 0
    // for a short list stays 0 with a longer one.
    auto copy = std::make_shared<GameContent>(content);
    copy->levels = std::move(levels);
    if (copy->levels) ClampCyclingStart(*copy);
    return copy;
}

namespace {
// The two objects a reload acts on. The pointers are not owned, and either is null when its object
// is not in the loaded scenes, for instance while only the loading scene is up.
struct ReloadTargets {
    MConfig* config = nullptr;
    MGame* game = nullptr;
    // Once the first lobby is up: before it the game flow has not heard CGame's signals yet.
    explicit operator bool() const { return config && game && game->Contract() && game->LoadingQueueFinished(); }
};
// Looks the objects up afresh on each call instead of keeping them, so a scene change leaves no
// stale pointer behind. An engine must be current.
ReloadTargets FindReloadTargets() {
    auto& scenes = platform::Engine::Current().scenes();
    return {scenes.FindObjectOfType<MConfig>(), scenes.FindObjectOfType<MGame>()};
}
}  // namespace

bool CanReloadContent() { return static_cast<bool>(FindReloadTargets()); }

bool ReloadContent(const GameContent& content, bool play) {
    const ReloadTargets targets = FindReloadTargets();
    if (!targets) return false;
    // Publishing comes before the signal, so that the level made again by ReloadLevel is built
    // from the new configuration and not the old one.
    targets.config->Republish(content.config, content.levels);
    targets.game->Contract()->ReloadLevel.Fire(play);
    return true;
}

// A scene's place in this list is its index, and Boot loads index 0, so the loading scene must
// stay first. The second entry captures the shared pointer by value, which keeps the content alive
// for as long as the list does, however late the production scene is built.
std::vector<platform::SceneDef> BuildList(const std::shared_ptr<const GameContent>& content) {
    return {
        {kLoadingSceneName, [](platform::Scene& scene) { BuildLoadingScene(scene); }},
        {kProductionSceneName, [content](platform::Scene& scene) { BuildProductionScene(scene, *content); }},
    };
}

// Builds the canvas from the back to the front, then hands the parts that change to the
// LoadingScreen component. It needs no GameContent, so its look does not depend on the assets'
// configuration.
void BuildLoadingScene(platform::Scene&) {
    auto* canvas = RootCanvas("LoadingCanvas", kLoadingCanvasOrder);
    // Sized like the game's interface: in units of the portrait reference, fitted whole on any screen.
    auto* scaler = canvas->gameObject()->AddComponent<platform::ui::CanvasScaler>();
    scaler->SetUiScaleMode(platform::ui::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution(
        {kelvane::gui::canvases::CanvasBase::kReferenceWidth, kelvane::gui::canvases::CanvasBase::kReferenceHeight});
    // To keep the whole reference area visible, the smaller of the two ratios has to set the
    // scale: a screen 2 times the reference width and 1.5 times its height is scaled by 1.5, and
    // the spare width is left at the sides.
    scaler->SetScreenMatchMode(platform::ui::ScreenMatchMode::Expand);
    auto* root = canvas->transform();

    auto* background = UiObject("Background", root);
    Rect(background)->Stretch();
    auto* picture = background->AddComponent<platform::ui::Image>();
    picture->SetColor({0.13f, 0.15f, 0.22f, 1.0f});  // also swallows touches while loading

    // The bar and its caption keep to a portrait column in the middle of a wide screen.
    auto* column = UiObject("Column", root);
    // Stretched over the canvas first; PortraitColumn then narrows it on wide screens. Everything
    // placed by fractions below is therefore measured against the column, not the screen.
    Rect(column)->Stretch();
    column->AddComponent<kelvane::gui::PortraitColumn>();

    // The plump hero greets the player while the world loads.
    screens::FaceIcon(column->transform(), "Hero", screens::Box::At({0.5f, 0.55f}, {0, 0}, {360, 360}),
                      screens::Mood::Happy, screens::palette::Gold, screens::palette::Ink);

    auto* barBack = UiObject("ProgressBack", column->transform());
    // The anchors run from 0.15 to 0.85, so the track takes 70% of the column's width, centred a
    // fifth of the way up, with a fixed height of 44 units. The corner radius of 22 is half that
    // height, which makes the ends fully round.
    Rect(barBack)->SetLayout({0.15f, 0.2f}, {0.85f, 0.2f}, {0.5f, 0.5f}, {0, 0}, {0, 44});
    auto* track = barBack->AddComponent<platform::ui::RoundedImage>();
    track->SetColor({0.05f, 0.05f, 0.08f, 1.0f});
    track->SetCornerRadius(22);

    // A child stretched over the track, so it follows the track's size by itself; its corner
    // radius has to match the track's for the two outlines to coincide.
    auto* bar = UiObject("ProgressValue", barBack->transform());
    Rect(bar)->Stretch();
    auto* fill = bar->AddComponent<platform::ui::RoundedImage>();
    fill->SetColor({0.35f, 0.85f, 0.45f, 1.0f});
    fill->SetCornerRadius(22);
    // Progress is shown by how much of the image is filled, not by resizing it. The amount starts
    // at 0, so the bar is empty until the loading screen moves it.
    fill->SetType(platform::ui::ImageType::Filled);
    fill->SetFillMethod(platform::ui::FillMethod::Horizontal);
    fill->SetFillAmount(0.0f);

    auto* textObject = UiObject("LoadingText", column->transform());
    // Anchored at 0.14 of the height, just under the bar at 0.2, and a little wider than it: 80%
    // of the column.
    Rect(textObject)->SetLayout({0.1f, 0.14f}, {0.9f, 0.14f}, {0.5f, 0.5f}, {0, 0}, {0, 80});
    auto* text = textObject->AddComponent<platform::ui::Text>();
    text->SetFontSize(52);
    text->SetAutoSize(true, 30, 52);  // longer words in another language shrink to fit
    text->SetFontStyle(platform::ui::FontStyle::Bold);
    text->SetAlignment(platform::ui::TextAnchor::MiddleCenter);

    auto* screen = canvas->gameObject()->AddComponent<tarnwick::common::loading::LoadingScreen>();
    // The same constant names the scene in BuildList, so the name the loading screen asks for is
    // one the engine has.
    screen->_prodSceneName = kProductionSceneName;
    screen->_background = Rect(background);
    screen->_progressValue = fill;
    screen->_loadingText = text;
    // The steps the loading screen waits for, supplied from here so that the component itself
    // holds no list of the game's managers.
    screen->_registrationSteps = StartupContracts();
}

// The order of the blocks follows who needs whom: a later block takes the cameras, pools or
// canvases made by an earlier one, so moving one up can leave it without its pointer.
void BuildProductionScene(platform::Scene&, const GameContent& content) {
    // Called only for its effect: it brings the provider into being before the components that
    // follow.
    tarnwick::common::UpdateProvider::Instance();

    auto* cameraObject = GameObject::Create("Main Camera");
    auto* mainCamera = cameraObject->AddComponent<platform::Camera>();
    mainCamera->SetTag(platform::Camera::kMainCameraTag);
    // The skin pictures' stage is drawn by its own camera only.
    mainCamera->SetCullingMask(platform::Camera::kEverything & ~(1u << screens::SkinPreviews::kLayer));
    // Draws no objects itself: with post-processing on it presents the main camera's buffer
    // (the quality manager gives it its ImageEffects); at Low it is switched off.
    auto* screenCameraObject = GameObject::Create("Image Effects Camera");
    auto* screenCamera = screenCameraObject->AddComponent<platform::Camera>();
    // An empty mask matches no layer, so no object is drawn through this camera. It clears nothing
    // either, and its depth of one above the main camera's makes it run after that camera, when
    // there is a picture to present.
    screenCamera->SetCullingMask(0);
    screenCamera->SetClearFlags(platform::CameraClearFlags::Nothing);
    screenCamera->SetDepth(mainCamera->depth() + 1);
    auto* light = GameObject::Create("Directional Light");
    light->AddComponent<platform::Light>(platform::LightType::Directional);
    light->transform()->SetEulerAngles({50.0f, -30.0f, 0.0f});

    auto* effects = platform::SpawnPool::Create("SpawnPool");
    RegisterEffectTemplates(content.config.core);

    const gui::GuiRig rig = gui::BuildGuiRig();
    auto* app = GameObject::Create("App")->AddComponent<tarnwick::common::App>();
    app->_mainPool = effects;  // one pool for spawning effects and for the clean-up after a level
    app->_uiPool = rig.pool;
    // The windows are registered in the rig's pool, so the rig has to be built first. The returned
    // list is kept for MGame further down.
    const GameScreens screens = ScreensOfTheGame(*rig.pool, content);
    auto* inputCanvas = RootCanvas("InputCanvas", kInputCanvasOrder);

    AddModules(content, screenCameraObject, inputCanvas);
    AddManagers(content, mainCamera, screenCamera);

    GameObject::Create("SkinPreviews")->AddComponent<screens::SkinPreviews>();

    auto* game = GameObject::Create("Game")->AddComponent<MGame>();
    // Without these the game flow would not know which windows to show.
    game->screens = screens;

    AddGameplaySystems(GameObject::Create("Systems"));
}

// Sets up what the scenes rely on before loading the first one: the log comes first so later steps
// can write to it, and the language tables come before the choice of language.
void Boot(platform::Engine& engine, const std::shared_ptr<const GameContent>& content) {
    kelvane::utils::KelvaneLog::Init();
    const auto locale = content->assetsDir / "locale";
    // A missing locale folder is skipped, and so is a missing sounds folder below; neither stops
    // the start.
    if (std::filesystem::is_directory(locale)) platform::Localization::LoadFolder(locale);
    // Before the loading screen's first text: the player's choice, else the system's language.
    platform::ApplyLanguageSetting();
    const auto sounds = content->assetsDir / "sounds";
    if (std::filesystem::is_directory(sounds)) platform::Audio::SetSoundsFolder(sounds);
    // The list must be set before LoadScene, which looks its index up there.
    engine.scenes().SetBuildList(BuildList(content));
    engine.scenes().LoadScene(0);
}

}  // namespace kelvane::hypercasual::scenes
