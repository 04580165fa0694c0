#pragma once
// CConfig: the configuration assets, published once by MConfig in App::Common(). Each field holds
// one asset (empty until MConfig sets it; a missing asset stays empty); each accessor returns it.
//   Core, Camera, Color, CollectionPages, Upgrades, Quality  the authored assets
//   Levels     the level templates of Core().levels, in playing order (index = level index)
//   Materials  the shared materials behind the material names of the assets
//   SkinLooks  how each skin dresses the character, by its preview name
// Readers wait for the contract (ResolveAsync) and then read; nothing changes afterwards.
#include <memory>
#include <vector>

#include "core/Contract.h"
#include "gamedata/config/ConfigTypes.h"
#include "platform/Reactive.h"

namespace kelvane::hypercasual {

class LevelTemplateList;
class MaterialLibrary;

class CConfig : public tarnwick::common::Contract<CConfig> {
    using CoreAsset = ::kelvane::hypercasual::CoreConfig;
    using CameraAsset = ::kelvane::hypercasual::CameraConfig;
    using ColorAsset = ::kelvane::hypercasual::ColorConfig;
    using PagesAsset = std::vector<::kelvane::hypercasual::CollectionConfig>;
    using UpgradesAsset = ::kelvane::hypercasual::UpgradesConfig;
    using QualityAsset = ::kelvane::hypercasual::QualityConfig;
    using SkinLooksAsset = ::kelvane::hypercasual::SkinLooksConfig;

    template <class T>
    using Ref = std::shared_ptr<const T>;

public:
    platform::ObservableValue<Ref<CoreAsset>> CoreConfig;
    platform::ObservableValue<Ref<ColorAsset>> ColorConfig;
    platform::ObservableValue<Ref<PagesAsset>> CollectionPagesConfig;
    platform::ObservableValue<Ref<UpgradesAsset>> UpgradeConfig;
    platform::ObservableValue<Ref<QualityAsset>> QualityConfig;
    platform::ObservableValue<Ref<CameraAsset>> CameraConfig;
    platform::ObservableValue<Ref<LevelTemplateList>> LevelTemplates;
    platform::ObservableValue<std::shared_ptr<MaterialLibrary>> MaterialsLibrary;
    platform::ObservableValue<Ref<SkinLooksAsset>> SkinLooksConfig;

    const Ref<CoreAsset>& Core() const { return CoreConfig.Value(); }
    const Ref<ColorAsset>& Color() const { return ColorConfig.Value(); }
    const Ref<PagesAsset>& CollectionPages() const { return CollectionPagesConfig.Value(); }
    const Ref<UpgradesAsset>& Upgrades() const { return UpgradeConfig.Value(); }
    const Ref<QualityAsset>& Quality() const { return QualityConfig.Value(); }
    const Ref<CameraAsset>& Camera() const { return CameraConfig.Value(); }
    const Ref<LevelTemplateList>& Levels() const { return LevelTemplates.Value(); }
    const std::shared_ptr<MaterialLibrary>& Materials() const { return MaterialsLibrary.Value(); }
    const Ref<SkinLooksAsset>& SkinLooks() const { return SkinLooksConfig.Value(); }
};

}  // namespace kelvane::hypercasual
