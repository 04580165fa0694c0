/*
 * Turns level data into a tree of game objects: tiles, finish line, player, enemies, finish block
 * and foods under one root that carries the LevelInfo. BuildLevel registers the shared meshes
 * first, since renderers refer to them by name, and then runs a Builder for that single level. The
 * player, enemies and foods each get a collider, an info component and a view component, linked to
 * the label and model objects made with them. Grid cells become positions through TileCentre, and
 * the dimensions of tiles and entities are multiples of the tile size, so one setting scales the
 * whole level.
 */
#include "gameplay/build/LevelBuilder.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "contracts/CConfig.h"
#include "contracts/MaterialLibrary.h"
#include "gameplay/build/CharacterSkin.h"
#include "gameplay/components/AnimEventsHandler.h"
#include "gameplay/infos/ColorSchemeInfos.h"
#include "gameplay/infos/EnemyInfo.h"
#include "gameplay/infos/FoodInfo.h"
#include "gameplay/infos/LevelInfo.h"
#include "gameplay/infos/PlayerInfo.h"
#include "gameplay/infos/TileInfo.h"
#include "gameplay/infos/TileScoreMultiplier.h"
#include "gameplay/infos/ViewInfos.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/scene3d/Animator.h"
#include "platform/scene3d/Mesh.h"
#include "platform/scene3d/MeshRenderer.h"
#include "platform/scene3d/ParticleSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kelvane::hypercasual {

using platform::GameObject;
using platform::Transform;

namespace {

// The character's animation: the parameters the player view drives, a footstep event in the run.
platform::AnimatorControllerPtr PlayerController() {
    // Built on the first call and shared by every player made afterwards, so a change to the
    // controller reaches all of them.
    static const platform::AnimatorControllerPtr controller = [] {
        auto c = std::make_shared<platform::AnimatorController>("Player");
        c->AddClip({"Idle", 1.0f, true, {}});
        // The step events lie half a clip apart, at 0 and 0.25 of 0.5, so footsteps stay evenly
        // spaced as the clip loops.
        c->AddClip({"Run", 0.5f, true, {{0.0f, AnimEventsHandler::kStepEvent}, {0.25f, AnimEventsHandler::kStepEvent}}});
        c->AddClip({"Push", 0.5f, true, {}});
        c->AddClip({"Finish", 1.0f, true, {}});
        // The one clip that does not loop, so the death plays through a single time.
        c->AddClip({"Death", 1.0f, false, {}});
        c->AddParameter("BlendIdle", platform::AnimatorParameterType::Float, 0.0f);
        c->AddState({"Idle", "Idle", 1.0f, ""});
        c->AddState({"Run", "Run", 1.0f, ""});
        c->AddState({"Push", "Push", 1.0f, ""});
        c->AddState({"Finish", "Finish", 1.0f, ""});
        c->AddState({"Death", "Death", 1.0f, ""});
        c->AddTriggerTransition("", "Run", "run");
        c->AddTriggerTransition("", "Idle", "idle");
        c->AddTriggerTransition("", "Push", "push");
        c->AddTriggerTransition("", "Finish", "finish");
        c->AddTriggerTransition("", "Death", "death");
        return c;
    }();
    return controller;
}

// The level's look: soft rounded shapes of the toy-like style. Registered once, by name, so the
// renderer builds each geometry a single time and draws its copies instanced.
constexpr const char* kFloorMesh = "levelFloorTile";
constexpr const char* kWallMesh = "levelWallBlock";
// Walls look lower than the tile they block, so the camera behind the player sees over them.
constexpr float kWallBlockHeight = 0.7f;
constexpr const char* kEnemyMesh = "levelEnemyCube";
// BuildFood walks this array with a fixed bound of 3, so another shape needs its registration
// below and a larger bound there.
constexpr const char* kFoodMeshes[] = {"levelFoodBall", "levelFoodCube", "levelFoodDrum"};
// Hit-point labels: font-size units are 0.01 world units, so 46 is a bit under half a tile tall.
constexpr float kHpLabelFontSize = 46.0f;
// Where labels stand over an entity's centre, and how far the player's stays above the top of what
// it wears (its centre over the highest point), in tiles.
constexpr float kHpLabelHeight = 0.9f;
// Measured on the camera's up axis by LabelAboveCharacter, unlike the height above, which is a
// plain local offset.
constexpr float kHpLabelClearance = 0.3f;
constexpr float kMultiplierLabelFontSize = 54.0f;

// Sizes are fractions of a tile, because the objects drawing these meshes are scaled by the tile
// size. The wall's centre is moved to 0.5 * 0.7 - 0.5 = -0.15, so its block spans -0.5 to 0.2: it
// starts at the floor's surface and ends 0.3 below the top of the tile's cube.
void RegisterLookMeshes() {
    static const bool registered = [] {
        using platform::Mesh;
        using platform::MeshKind;
        Mesh::Register({kFloorMesh, MeshKind::Box, {1.0f, 0.1f, 1.0f}, 0.035f, 4, {}});
        // The block stands on the floor: its geometry is raised so that the wall object itself
        // draws it, with no child of its own (tiles are the bulk of a level's objects).
        Mesh::Register({kWallMesh,
                        MeshKind::Box,
                        {1.0f, kWallBlockHeight, 1.0f},
                        0.1f,
                        4,
                        {},
                        {0.0f, 0.5f * kWallBlockHeight - 0.5f, 0.0f}});
        Mesh::Register({kEnemyMesh, MeshKind::Box, {1.0f, 1.0f, 1.0f}, 0.16f, 4, {}});
        Mesh::Register({kFoodMeshes[0], MeshKind::Sphere, {1.0f, 1.0f, 1.0f}, 0.0f, 20, {}});
        Mesh::Register({kFoodMeshes[1], MeshKind::Box, {0.85f, 0.85f, 0.85f}, 0.22f, 4, {}});
        Mesh::Register({kFoodMeshes[2], MeshKind::Cylinder, {0.95f, 0.7f, 0.95f}, 0.0f, 20, {}});
        return true;
    }();
    (void)registered;
}

// Keeps references to the level and the settings, so both must outlive it; BuildLevel guarantees
// this by using it as a temporary within one call.
class Builder {
public:
    Builder(const LevelData& level, const LevelBuildSettings& settings)
        : _level(level), _s(settings), _size(settings.tileSize) {
        // Looked up by name once, so the build steps below only pass numbers on.
        _wallLayer = platform::LayerMask::NameToLayer("wall");
        _enemyLayer = platform::LayerMask::NameToLayer("enemy");
        _neutralLayer = platform::LayerMask::NameToLayer("neutral");
        _finishLayer = platform::LayerMask::NameToLayer("finishLine");
    }

    LevelInfo* Build(const std::string& name, Transform* parent) {
        GameObject* root = GameObject::Create("Level " + name, parent);
        auto* info = root->AddComponent<LevelInfo>();
        info->showTutorial = _level.showTutorial;
        // One slot for each multiplier; the digits on the grid index into this, so no digit may
        // exceed the number of multipliers.
        info->scoreMultTrans.resize(_level.multipliers.size());

        GameObject* tiles = GameObject::Create("Tiles", root->transform());
        for (const LevelTile& tile : _level.tiles) {
            Transform* made = BuildTile(tile, tiles->transform());
            // Digit '1' fills slot 0 and '3' fills slot 2, whatever order the tiles come in.
            if (IsMultiplier(tile.symbol)) info->scoreMultTrans[static_cast<std::size_t>(tile.symbol - '1')] = made;
        }
        BuildFinishLine(root->transform());
        BuildPlayer(root->transform());
        for (std::size_t i = 0; i < _level.enemies.size(); ++i)
            BuildEnemy("Enemy " + std::to_string(i), _level.enemies[i], root->transform());
        // The finish block is built as an enemy with its own health, so it gets the same layer,
        // collider and components as one.
        BuildEnemy("FinishBlock", _level.block, root->transform());
        for (std::size_t i = 0; i < _level.foods.size(); ++i)
            BuildFood("Food " + std::to_string(i), _level.foods[i], root->transform());
        return info;
    }

private:
    // Without a material library each call makes a new material, so nothing is shared beyond what
    // SchemeMaterialPtr caches.
    platform::MaterialPtr Material(const std::string& name) {
        if (_s.materials) return _s.materials->Get(name);
        return platform::Material::Create(name);
    }
    // Points into the settings' colour data, or is null when there is none; a level is built in
    // the first scheme.
    const ColorScheme* FirstScheme() const {
        return _s.color && !_s.color->schemes.empty() ? &_s.color->schemes.front() : nullptr;
    }
    // The scheme's material of each object type, looked up once per build (tiles ask thousands of times).
    const platform::MaterialPtr& SchemeMaterialPtr(EColorObj type) {
        // Indexed by the enum's value, and the array has 4 slots, so a further EColorObj value
        // needs a larger array.
        platform::MaterialPtr& cached = _schemeMaterials[static_cast<std::size_t>(type)];
        if (!cached) cached = Material(SchemeMaterial(type));
        return cached;
    }
    // Gives the material's name, not the material; "Default" stands in when there is no scheme.
    std::string SchemeMaterial(EColorObj type) const {
        const ColorScheme* scheme = FirstScheme();
        if (!scheme) return "Default";
        switch (type) {
            case EColorObj::Floor: return scheme->floorColor;
            case EColorObj::Wall: return scheme->blockColor;
            case EColorObj::Start: return scheme->startColor;
            case EColorObj::Finish: return scheme->finishColor;
        }
        return "Default";
    }
    // Both ends of a band are inclusive and the first match wins: with bands 1 to 10 and 10 to 20,
    // a health of 10 takes the first. A health outside all bands also gets the first band's
    // material, and "Enemy" is used when there are no bands.
    std::string BandMaterial(std::int32_t hp) const {
        if (!_s.color || _s.color->NewCubeColors.empty()) return "Enemy";
        for (const MinMaxMat& band : _s.color->NewCubeColors)
            if (band.Min <= hp && hp <= band.Max) return band.Mat;
        return _s.color->NewCubeColors.front().Mat;
    }

    // The mesh can be any registered name, not only a box; foods use it for balls and drums too.
    GameObject* Box(const std::string& name, Transform* parent, glm::vec3 localPosition, glm::vec3 scale,
                    const char* mesh, platform::MaterialPtr material) {
        GameObject* object = GameObject::Create(name, parent);
        object->transform()->SetLocalPosition(localPosition);
        object->transform()->SetLocalScale(scale);
        object->AddComponent<platform::MeshRenderer>(mesh, std::move(material));
        return object;
    }

    // The finish line, the block's tile and the multiplier tiles share the finish look.
    EColorObj FloorType(const LevelTile& tile) const {
        if (tile.symbol == 'P') return EColorObj::Start;
        if (tile.symbol == '=' || tile.symbol == 'B' || IsMultiplier(tile.symbol)) return EColorObj::Finish;
        return EColorObj::Floor;
    }

    // Every tile gets both a floor and a wall, with only one of them active. TileInfo holds both
    // objects and both colliders, so a tile can change between free and blocked without building
    // anything.
    Transform* BuildTile(const LevelTile& tile, Transform* parent) {
        const float s = _size;
        GameObject* object = GameObject::Create(fmt::format("Tile {},{}", tile.pos.column, tile.pos.row), parent);
        object->transform()->SetLocalPosition(TileCentre(tile.pos, s));

        const EColorObj floorType = FloorType(tile);
        // The slab is 0.1 tile thick and centred at -0.55, so its top lies at -0.5, half a tile
        // below the tile's centre. Other heights in this builder count from that surface.
        GameObject* floor = Box("Floor", object->transform(), {0.0f, -0.55f * s, 0.0f}, glm::vec3(s), kFloorMesh,
                                SchemeMaterialPtr(floorType));
        auto* floorCollider = floor->AddComponent<platform::BoxCollider>();
        // In the floor's own units: its transform already scales by the tile size, so multiplying
        // here would apply it twice.
        floorCollider->SetSize({1.0f, 0.1f, 1.0f});
        // Records which scheme colour this object shows; the wall and the finish stripe carry the
        // same tag.
        floor->AddComponent<ColorSchemeHandleInfo>()->_objType = floorType;
        floor->SetActive(!tile.isBlock);

        // The block mesh stands on the floor; the wall's collider keeps the whole tile.
        GameObject* wall = Box("Wall", object->transform(), glm::vec3(0.0f), glm::vec3(s), kWallMesh,
                               SchemeMaterialPtr(EColorObj::Wall));
        wall->SetLayer(_wallLayer);
        auto* wallCollider = wall->AddComponent<platform::BoxCollider>();
        wall->AddComponent<ColorSchemeHandleInfo>()->_objType = EColorObj::Wall;
        wall->SetActive(tile.isBlock);

        auto* info = object->AddComponent<TileInfo>();
        info->Floor = floor;
        info->Wall = wall;
        info->IsBlock = tile.isBlock;
        info->SetFloorColl(floorCollider);
        info->SetWallColl(wallCollider);

        if (IsMultiplier(tile.symbol)) {
            GameObject* lights = GameObject::Create("FX_lights", object->transform());
            // On the floor's surface, and switched off until something activates it.
            lights->transform()->SetLocalPosition({0.0f, -0.5f * s, 0.0f});
            lights->AddComponent<platform::ParticleSystem>(platform::ParticleSystemDef::Preset("finishLights"));
            lights->SetActive(false);
            info->FX_lights = lights;

            GameObject* label = GameObject::Create<platform::ui::RectTransform>("MultLabel", object->transform());
            // Raised 0.05 tile over the floor's surface so the two do not coincide, and turned to
            // lie flat, readable from above.
            label->transform()->SetLocalPosition({0.0f, -0.45f * s, 0.0f});
            label->transform()->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
            auto* text = label->AddComponent<platform::ui::Text>();
            text->SetFontSize(kMultiplierLabelFontSize);
            text->SetFontStyle(platform::ui::FontStyle::Bold);
            auto* mult = label->AddComponent<TileScoreMultiplier>();
            // The digit's own value, so '3' gives 3; the slot in Build counts from '1' instead.
            mult->Multiplier = static_cast<float>(tile.symbol - '0');
            mult->_hpText = text;
        }
        return object->transform();
    }

    // A level without finish-line cells gets no line. The cells may come in any column order but
    // must share one row, since the depth is taken from the first of them.
    void BuildFinishLine(Transform* parent) {
        if (_level.finishLine.empty()) return;
        const float s = _size;
        int minColumn = _level.finishLine.front().column, maxColumn = minColumn;
        for (const GridPos& p : _level.finishLine) {
            minColumn = std::min(minColumn, p.column);
            maxColumn = std::max(maxColumn, p.column);
        }
        // Columns 2 to 4 give a width of 3 tiles; the centre below is then 0.5 * (2 + 4) = 3 tiles
        // along x.
        const float width = static_cast<float>(maxColumn - minColumn + 1) * s;
        GameObject* line = GameObject::Create("FinishLine", parent);
        line->SetLayer(_finishLayer);
        line->transform()->SetLocalPosition({0.5f * static_cast<float>(minColumn + maxColumn) * s, 0.0f,
                                             static_cast<float>(_level.finishLine.front().row) * s});
        auto* trigger = line->AddComponent<platform::BoxCollider>();
        // The line object is not scaled, so the tile size goes into the collider directly. At a
        // tenth of a tile deep, it is entered close to the row's centre line.
        trigger->SetSize({width, s, 0.1f * s});
        trigger->SetIsTrigger(true);
        // Centred at -0.49 and 0.01 thick, the stripe's underside is at -0.495, just clear of the
        // floor at -0.5.
        GameObject* stripe = Box("Stripe", line->transform(), {0.0f, -0.49f * s, 0.0f}, {width, 0.01f * s, 0.3f * s},
                                 "box", SchemeMaterialPtr(EColorObj::Finish));
        stripe->AddComponent<ColorSchemeHandleInfo>()->_objType = EColorObj::Finish;
    }

    // "HPCanvas" with its "HPText" label above an entity.
    platform::ui::Text* Label(Transform* parent, std::int32_t hp, platform::ui::RectTransform** canvasOut = nullptr) {
        // The text hangs under a separate canvas object, so that moving the canvas carries the
        // label with it.
        GameObject* canvas = GameObject::Create<platform::ui::RectTransform>("HPCanvas", parent);
        canvas->transform()->SetLocalPosition({0.0f, kHpLabelHeight * _size, 0.0f});
        GameObject* label = GameObject::Create<platform::ui::RectTransform>("HPText", canvas->transform());
        auto* text = label->AddComponent<platform::ui::Text>();
        text->SetFontSize(kHpLabelFontSize);
        text->SetFontStyle(platform::ui::FontStyle::Bold);
        text->SetText(std::to_string(hp));
        // The cast holds because the object was created with a RectTransform as its transform.
        if (canvasOut) *canvasOut = static_cast<platform::ui::RectTransform*>(canvas->transform());
        return text;
    }

    void BuildPlayer(Transform* parent) {
        const float s = _size;
        GameObject* player = GameObject::Create("Player", parent);
        player->transform()->SetLocalPosition(TileCentre(_level.player, s));
        auto* collider = player->AddComponent<platform::BoxCollider>();
        // Smaller than the tile, which leaves a gap of 0.1 tile to a neighbouring cell on each
        // side.
        collider->SetSize(glm::vec3(0.8f * s));

        GameObject* body = GameObject::Create("Body", player->transform());
        // Puts the body's origin on the floor's surface, while the player object itself stays at
        // the tile's centre.
        body->transform()->SetLocalPosition({0.0f, -0.5f * s, 0.0f});
        // Facing the camera until the first run turns it (the skin's face shows in the lobby).
        body->transform()->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
        auto* animator = body->AddComponent<platform::Animator>(PlayerController());
        body->AddComponent<AnimEventsHandler>();  // the run's footsteps become the player's Step
        GameObject* mesh = GameObject::Create("Mesh", body->transform());
        // Only the mesh is scaled, and the skin hangs below it, so skin sizes shrink too: an eye
        // 0.15 wide covers 0.12 tile.
        mesh->transform()->SetLocalScale(glm::vec3(0.8f * s));
        auto* skinned = mesh->AddComponent<platform::SkinnedMeshRenderer>("roundedBody", Material("Player"));

        platform::ui::RectTransform* canvas = nullptr;
        platform::ui::Text* text = Label(player->transform(), _level.playerHealth, &canvas);
        // Sits on the canvas, not on the text, because it moves the object it belongs to.
        auto* above = canvas->gameObject()->AddComponent<LabelAboveCharacter>();
        above->body = skinned;
        // Repeats the height Label has just set; if the two differed, the label would jump on the
        // first late update.
        above->restHeight = kHpLabelHeight * s;
        above->clearance = kHpLabelClearance * s;

        auto* info = player->AddComponent<PlayerInfo>();
        info->health = _level.playerHealth;
        info->collider = collider;
        auto* view = player->AddComponent<PlayerViewInfo>();
        view->_hpText = text;
        view->_animator = animator;
        view->_skinnedMeshRenderer = skinned;
        view->_canvasTrans = canvas;
        view->body = body->transform();
    }

    void BuildEnemy(const std::string& name, const LevelEntity& entity, Transform* parent) {
        const float s = _size;
        GameObject* enemy = GameObject::Create(name, parent);
        enemy->SetLayer(_enemyLayer);
        enemy->transform()->SetLocalPosition(TileCentre(entity.pos, s));
        auto* collider = enemy->AddComponent<platform::BoxCollider>();
        // The collider fills the whole tile while the cube shows 0.8 of it, so contact comes at
        // the tile's edge, 0.1 tile before the visible side.
        collider->SetSize(glm::vec3(s));
        // The colour band is chosen from the starting health.
        GameObject* model = Box("Model", enemy->transform(), {0.0f, 0.0f, 0.0f}, glm::vec3(0.8f * s), kEnemyMesh,
                                Material(BandMaterial(entity.health)));
        platform::ui::Text* text = Label(enemy->transform(), entity.health);

        auto* info = enemy->AddComponent<EnemyInfo>();
        info->health = entity.health;
        info->collider = collider;
        auto* view = enemy->AddComponent<EnemyViewInfo>();
        view->_hpText = text;
        // Asked for by its base type, so the view does not depend on which kind of renderer draws
        // the model.
        view->_renderer = model->GetComponent<platform::Renderer>();
    }

    void BuildFood(const std::string& name, const LevelEntity& entity, Transform* parent) {
        const float s = _size;
        GameObject* food = GameObject::Create(name, parent);
        food->SetLayer(_neutralLayer);
        food->transform()->SetLocalPosition(TileCentre(entity.pos, s));
        // Tile-sized, like an enemy's, so the look-ahead below the centre line meets it.
        auto* collider = food->AddComponent<platform::BoxCollider>();
        collider->SetSize(glm::vec3(s));
        auto* info = food->AddComponent<FoodInfo>();
        // The shapes share one spot and are stored in mesh order, so foods[i] shows
        // kFoodMeshes[i].
        for (int i = 0; i < 3; ++i) {
            // Centred at -0.2 and half a tile in scale, the ball spans -0.45 to 0.05, just above
            // the floor.
            GameObject* variant = Box("Variant" + std::to_string(i), food->transform(), {0.0f, -0.2f * s, 0.0f},
                                      glm::vec3(0.5f * s), kFoodMeshes[i], Material("Food"));
            info->foods.emplace_back(variant);
        }
        platform::ui::Text* text = Label(food->transform(), entity.health);
        info->health = entity.health;
        info->collider = collider;
        food->AddComponent<FoodViewInfo>()->_hpText = text;
    }

    const LevelData& _level;
    const LevelBuildSettings& _s;
    float _size;
    int _wallLayer = 0, _enemyLayer = 0, _neutralLayer = 0, _finishLayer = 0;
    std::array<platform::MaterialPtr, 4> _schemeMaterials;  // by EColorObj
};

}  // namespace

// Without a core configuration the tile size keeps the default of LevelBuildSettings. The
// materials and colours may be absent, as the builder checks for both and falls back to default
// names.
LevelBuildSettings BuildSettingsFrom(const CConfig& config) {
    LevelBuildSettings settings;
    if (const auto& core = config.Core()) settings.tileSize = static_cast<float>(core->tileSize);
    settings.materials = config.Materials();
    settings.color = config.Color();
    return settings;
}

LevelInfo* BuildLevel(const LevelData& level, const std::string& name, const LevelBuildSettings& settings,
                      platform::Transform* parent) {
    // Held until the function returns, so it covers the creation of every object in the level.
    platform::ConstructionScope scope;
    RegisterLookMeshes();
    // The builder ends with this statement; the objects live on in the tree under parent, and the
    // returned LevelInfo is a component of the level's root.
    return Builder(level, settings).Build(name, parent);
}

}  // namespace kelvane::hypercasual
