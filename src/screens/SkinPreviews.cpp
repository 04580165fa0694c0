#include "screens/SkinPreviews.h"

#include <algorithm>

#include <glm/trigonometric.hpp>

#include "contracts/CConfig.h"
#include "core/Container.h"
#include "gameplay/build/CharacterSkin.h"
#include "platform/Async.h"
#include "platform/Errors.h"
#include "platform/physics/LayerMask.h"
#include "platform/scene3d/MeshRenderer.h"
#include "util/KelvaneLog.h"

namespace kelvane::hypercasual::screens {

namespace {

// The stage, in world units: far below the level, one cell per character.
const glm::vec3 kStageOrigin{0.0f, -500.0f, 0.0f};
constexpr float kCellWorld = 1.42f;        // a body is 1 tall; hats and halos stand above it
constexpr float kCharacterCentre = 0.64f;  // the middle of a dressed character above its feet
constexpr float kCameraPitch = 12.0f;      // degrees down
constexpr float kCameraDistance = 20.0f;
constexpr float kCharacterYaw = 155.0f;  // turned to the camera, a quarter towards the light
constexpr float kPreviewFat = 20.0f;     // a plump look (fat blend-shape weight)

}  // namespace

void SkinPreviews::OnEnable() {
    if (!_built) platform::StartRoutine(_lifetime, BuildAsync());
}

void SkinPreviews::OnDestroy() {
    _lifetime.Clear();
    _waitForDraw.Dispose();
    _wanted.Dispose();
    _redrawSoon.Dispose();
    for (const std::string& name : _sprites) platform::TextureSprites::Set(name, {});
}

platform::Task<> SkinPreviews::BuildAsync() {
    auto config = co_await tarnwick::common::App::Common().ResolveAsync<CConfig>();
    _built = true;
    std::vector<const SkinItemConfig*> skins;
    if (const auto& pages = config->CollectionPages())
        for (const CollectionConfig& page : *pages)
            for (const SkinItemConfig& skin : page.skinItemConfigs) skins.push_back(&skin);
    if (skins.empty()) co_return;

    const int count = static_cast<int>(skins.size());
    const int columns = std::min(count, kColumns);
    const int rows = (count + columns - 1) / columns;
    platform::RenderTextureDesc desc;
    desc.width = columns * kCellPixels;
    desc.height = rows * kCellPixels;
    desc.msaaSamples = 4;
    desc.name = "Skin previews";
    desc.keepDrawBuffers = false;  // drawn once: only the pictures stay
    _atlas = platform::RenderTexture::Create(desc);

    // Under this object, so it belongs to this scene whichever scene is active when the
    // configuration arrives.
    platform::GameObject* stage = platform::GameObject::Create("SkinPreviewStage", transform());
    stage->SetLayer(kLayer);
    stage->transform()->SetPosition(kStageOrigin);
    _stage = stage;

    const glm::quat look = platform::EulerToQuat({kCameraPitch, 0.0f, 0.0f});
    const glm::vec3 right = look * glm::vec3(1, 0, 0), up = look * glm::vec3(0, 1, 0),
                    forward = look * glm::vec3(0, 0, 1);
    platform::GameObject* cameraObject = platform::GameObject::Create("PreviewCamera", stage->transform());
    cameraObject->SetLayer(kLayer);
    cameraObject->transform()->SetPosition(kStageOrigin - forward * kCameraDistance);
    cameraObject->transform()->SetRotation(look);
    auto* camera = cameraObject->AddComponent<platform::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(0.5f * kCellWorld * static_cast<float>(rows));
    camera->SetNearClipPlane(1.0f);
    camera->SetFarClipPlane(2.0f * kCameraDistance);
    camera->SetClearFlags(platform::CameraClearFlags::SolidColor);
    // Clear and white: the pictures' soft edges fade into the light cells they are shown on.
    camera->SetBackgroundColor({1.0f, 1.0f, 1.0f, 0.0f});
    camera->SetCullingMask(static_cast<std::uint32_t>(platform::LayerMask::Bit(kLayer)));
    camera->SetDepth(-100.0f);
    camera->SetTargetTexture(_atlas);
    _camera = camera;

    const auto& looks = config->SkinLooks();
    for (int id = 0; id < count; ++id) {
        const int column = id % columns, row = id / columns;
        const glm::vec3 centre =
            kStageOrigin + right * ((static_cast<float>(column) - 0.5f * static_cast<float>(columns - 1)) * kCellWorld) +
            up * ((0.5f * static_cast<float>(rows - 1) - static_cast<float>(row)) * kCellWorld);
        platform::GameObject* character =
            platform::GameObject::Create("Character " + std::to_string(id), stage->transform());
        character->SetLayer(kLayer);
        character->transform()->SetPosition(centre - glm::vec3(0.0f, kCharacterCentre, 0.0f));
        character->transform()->SetEulerAngles({0.0f, kCharacterYaw, 0.0f});
        auto* body = character->AddComponent<platform::SkinnedMeshRenderer>("roundedBody");
        body->SetBlendShapeWeight(1, kPreviewFat);
        const std::string& name = skins[static_cast<std::size_t>(id)]->preview;
        if (const SkinLook* skinLook = looks ? looks->Find(name) : nullptr)
            DressCharacter(*body, name, *skinLook);
        else
            kelvane::utils::KelvaneLog::LogWarningFormat("Skin preview \"{0}\" has no look: a plain body is shown", name);

        // Texture coordinates run from the bottom-left; row 0 is the top row.
        const float u0 = static_cast<float>(column) / static_cast<float>(columns);
        const float v1 = 1.0f - static_cast<float>(row) / static_cast<float>(rows);
        platform::TextureSprites::Set(
            name, {_atlas, {u0, v1 - 1.0f / static_cast<float>(rows), u0 + 1.0f / static_cast<float>(columns), v1}});
        _sprites.push_back(name);
    }
    stage->SetActive(false);
    _wanted = platform::TextureSprites::Wanted().Subscribe([this](const std::string& name) {
        if (_drawn || _waitForDraw.IsActive() || _redrawSoon.IsActive()) return;
        if (std::find(_sprites.begin(), _sprites.end(), name) == _sprites.end()) return;
        _redrawSoon = platform::StartRoutine(RedrawNextFrame());
    });
}

platform::Task<> SkinPreviews::RedrawNextFrame() {
    // Asked during a frame's drawing: the stage changes in the next one.
    co_await platform::NextFrame();
    Redraw();
}

void SkinPreviews::Redraw() {
    platform::GameObject* stage = _stage.Get();
    platform::Camera* camera = _camera.Get();
    if (!stage || !camera) return;
    _drawn = false;
    stage->SetActive(true);
    _waitForDraw.Dispose();
    _waitForDraw = platform::StartRoutine(SwitchOffAfterDraw());
}

platform::Task<> SkinPreviews::SwitchOffAfterDraw() {
    bool fired = false;
    platform::Subscription drawing =
        _camera.Get()->onPreRender().Subscribe([&fired](platform::Camera* const&) { fired = true; });
    // The camera draws right after its pre-render signal, within the same frame.
    co_await platform::WaitUntil([&fired] { return fired; });
    drawing.Dispose();
    _drawn = true;
    if (auto* stage = _stage.Get()) stage->SetActive(false);
}

}  // namespace kelvane::hypercasual::screens
