/*
 * Turns a loaded ConfigSet into shared assets and hands them to readers through the CConfig
 * contract. Assign fills only the members; readers see nothing of it until Publish copies them
 * into the contract. That happens at enable, before the contract is registered, and again from
 * Republish while the component is enabled.
 */
#include "managers/configmgr/MConfig.h"

#include "contracts/MaterialLibrary.h"
#include "core/Container.h"
#include "gameplay/build/EffectTemplates.h"
#include "gameplay/build/LevelTemplates.h"

namespace kelvane::hypercasual {

void MConfig::Assign(const ConfigSet& set) {
    coreConfig = std::make_shared<const CoreConfig>(set.core);
    cameraConfig = std::make_shared<const CameraConfig>(set.camera);
    colorConfig = std::make_shared<const ColorConfig>(set.color);
    collectionConfig = std::make_shared<const std::vector<CollectionConfig>>(set.collectionPages);
    upgradeConfig = std::make_shared<const UpgradesConfig>(set.upgrades);
    qualityConfig = std::make_shared<const QualityConfig>(set.quality);
    materials = std::make_shared<MaterialLibrary>(set.materials);
    skinLooks = std::make_shared<const SkinLooksConfig>(set.skins);
    auto list = std::make_shared<LevelTemplateList>();
    for (std::size_t i = 0; i < set.levels.size(); ++i) {
        // Names are matched to levels by position. With two names and three parsed levels, the
        // third is listed under its own source.
        const std::string name = i < set.core.levels.size() ? set.core.levels[i] : set.levels[i].source;
        list->Add(name, set.levels[i]);
    }
    levelTemplates = std::move(list);
}

void MConfig::Republish(const ConfigSet& set, std::shared_ptr<const LevelTemplateList> levels) {
    Assign(set);
    // Has to follow Assign, which rebuilds levelTemplates from the set and would overwrite the
    // list passed in.
    if (levels) SetLevels(std::move(levels));
    // While disabled the new assets just wait in the members; the next OnEnable publishes them.
    if (_contract && isActiveAndEnabled()) Publish();
}

void MConfig::OnEnable() {
    _contract = CConfig::Get(this, "");
    Publish();
    _lifetimeDisposables.Add(tarnwick::common::App::Common().Register(_contract));
}

void MConfig::Publish() {
    _contract->CoreConfig.Set(coreConfig);
    _contract->CameraConfig.Set(cameraConfig);
    _contract->ColorConfig.Set(colorConfig);
    _contract->CollectionPagesConfig.Set(collectionConfig);
    _contract->UpgradeConfig.Set(upgradeConfig);
    _contract->QualityConfig.Set(qualityConfig);
    _contract->LevelTemplates.Set(levelTemplates);
    // Readers get an empty library rather than null; the other assets are passed on as they are,
    // null included.
    if (!materials) materials = std::make_shared<MaterialLibrary>();
    _contract->MaterialsLibrary.Set(materials);
    _contract->SkinLooksConfig.Set(skinLooks);
    // The templates a level copy and the death and win effects are made from.
    if (coreConfig) RegisterEffectTemplates(*coreConfig);
    // Comes last because the build settings are read back from the contract, which must already
    // hold the new values.
    if (levelTemplates) levelTemplates->RegisterTemplates(BuildSettingsFrom(*_contract));
}

void MConfig::OnDisable() { _lifetimeDisposables.Clear(); }

}  // namespace kelvane::hypercasual
