#pragma once
// A small headless stage for manager tests: a fresh engine and in-memory store, stand-ins for the
// contracts a manager waits for, and managers added to inactive objects so their fields can be set
// before they enable. Everything it made is destroyed (and every contract withdrawn) at the end.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "contracts/CGame.h"
#include "contracts/CVibrationsManager.h"
#include "core/Container.h"
#include "gamedata/config/ConfigTypes.h"
#include "managers/configmgr/MConfig.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Reactive.h"
#include "platform/store/PrefsStore.h"
#include "util/KelvaneLog.h"

namespace hc_test {

using kelvane::hypercasual::CollectionConfig;
using kelvane::hypercasual::SkinItemConfig;

// A page of `skins` skins with the given weights (all 1 when empty) and prices.
inline CollectionConfig Page(int skins, std::vector<int> prices, std::vector<int> weights = {}) {
    CollectionConfig page;
    for (int i = 0; i < skins; ++i)
        page.skinItemConfigs.push_back(
            SkinItemConfig{"skin" + std::to_string(i), weights.empty() ? 1 : weights[static_cast<std::size_t>(i)]});
    page.skinPrices = std::move(prices);
    return page;
}

struct Stage {
    platform::Engine engine;
    std::vector<platform::GameObject*> objects;
    platform::DisposableBag contracts;
    std::vector<std::string> warnings;
    platform::Subscription logTap = platform::Debug::LogMessageReceived().Subscribe(
        [this](const std::string& m, const std::string&, platform::LogType t) {
            if (t == platform::LogType::Warning) warnings.push_back(m);
        });

    Stage() { platform::PlayerPrefs::Use(platform::PrefsStore::InMemory()); }
    ~Stage() {
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) platform::GameObject::DestroyImmediate(*it);
        contracts.Clear();
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // Warnings reach the log only while the game's log gate is open (dev builds).
    static bool LogOpen() { return kelvane::utils::KelvaneLog::IsGateOpen(); }

    platform::PrefsStore& store() { return platform::PlayerPrefs::Store(); }

    // Adds T to a new inactive object; Enable() activates it.
    template <class T>
    T* Add(const std::string& name) {
        auto* go = platform::GameObject::Create(name);
        go->SetActive(false);
        objects.push_back(go);
        return go->AddComponent<T>();
    }
    template <class T>
    static T* Enable(T* component) {
        component->gameObject()->SetActive(true);
        return component;
    }

    // Publishes the configuration through a real MConfig.
    kelvane::hypercasual::MConfig* PublishConfig(std::vector<CollectionConfig> pages, int upgrades = 2,
                                                 int rateUsFrequency = 5) {
        auto* config = Add<kelvane::hypercasual::MConfig>("MConfig");
        auto core = std::make_shared<kelvane::hypercasual::CoreConfig>();
        core->rateUsFrequency = rateUsFrequency;
        config->coreConfig = core;
        config->collectionConfig = std::make_shared<const std::vector<CollectionConfig>>(std::move(pages));
        auto ups = std::make_shared<kelvane::hypercasual::UpgradesConfig>();
        ups->upgrades.resize(static_cast<std::size_t>(upgrades));
        config->upgradeConfig = ups;
        return Enable(config);
    }

    template <class C>
    std::shared_ptr<C> Publish(tarnwick::common::Container& container, const std::string& owner) {
        auto* go = platform::GameObject::Create(owner);
        objects.push_back(go);
        auto contract = C::Get(go, "");
        contracts.Add(container.Register(contract));
        return contract;
    }
    std::shared_ptr<kelvane::modules::CVibrationsManager> PublishVibrations() {
        return Publish<kelvane::modules::CVibrationsManager>(tarnwick::common::Modules::All(), "VibrationsManager");
    }
    std::shared_ptr<kelvane::hypercasual::CGame> PublishGame() {
        return Publish<kelvane::hypercasual::CGame>(tarnwick::common::App::Common(), "MGame");
    }
};

}  // namespace hc_test
