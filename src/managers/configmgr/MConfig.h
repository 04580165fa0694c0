#pragma once
// MConfig: holds the configuration assets and, when enabled, publishes them through its CConfig in
// App::Common() in one step (core, camera, colour, collection pages, upgrades, quality, then the
// level templates and materials), so a reader that resolves CConfig sees every value set. Disabling
// withdraws the registration. The values change only through Republish (the designer's reload).
//
// Assign the assets before the component is enabled: Assign(ConfigSet) takes a whole loaded set and
// builds the level templates of its level list; SetLevels replaces that list (the app's --level /
// --levels options).
#include <memory>
#include <vector>

#include "contracts/CConfig.h"
#include "gamedata/config/ConfigLoader.h"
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
    // Takes a freshly loaded set (and level list, null: the set's own) and, while enabled, sets every
    // value of the contract to it in the same order as at enable. Readers see the new values from
    // their next read; a level copy already made keeps what it was built from.
    void Republish(const ConfigSet& set, std::shared_ptr<const LevelTemplateList> levels);

    const std::shared_ptr<CConfig>& Contract() const { return _contract; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Publish();

    std::shared_ptr<CConfig> _contract;
    platform::DisposableBag _lifetimeDisposables;
};

}  // namespace kelvane::hypercasual
