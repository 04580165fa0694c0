#pragma once
// MConfig: holds the configuration assets and, when enabled, publishes them through its CConfig in
// App::Common() in one step (core, camera, colour, collection pages, upgrades, quality, then the
// level templates and materials), so a reader that resolves CConfig sees every value set. Disabling
// withdraws the registration; the values never change.
//
// Assign the assets before the component is enabled: Assign(ConfigSet) takes a whole loaded set and
// builds the level templates of its level list; SetLevels replaces that list (the app's --level /
// --levels options).
#include <memory>
#include <vector>

#include "managers/config/ConfigLoader.h"
#include "managers/configmgr/CConfig.h"
#include "platform/Component.h"
#include "platform/Reactive.h"

namespace kelvane::hypercasual {

class MConfig : public platform::Component {
public:
    std::shared_ptr<const CoreConfig> coreConfig;
    std::shared_ptr<const CameraConfig> cameraConfig;
    std::shared_ptr<const ColorConfig> colorConfig;
    std::shared_ptr<const std::vector<CollectionConfig>> collectionConfig;
    std::shared_ptr<const UpgradesConfig> upgradeConfig;
    std::shared_ptr<const QualityConfig> qualityConfig;
    std::shared_ptr<const LevelTemplateList> levelTemplates;
    std::shared_ptr<MaterialLibrary> materials;
    std::shared_ptr<const SkinLooksConfig> skinLooks;

    // Takes every asset of `set`, and level templates built from its parsed levels.
    void Assign(const ConfigSet& set);
    // Replaces the level templates (for example the levels of one file or one folder).
    void SetLevels(std::shared_ptr<const LevelTemplateList> levels) { levelTemplates = std::move(levels); }

    const std::shared_ptr<CConfig>& Contract() const { return _contract; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<CConfig> _contract;
    platform::DisposableBag _lifetimeDisposables;
};

}  // namespace kelvane::hypercasual
