#pragma once
// QualityDependent: switches an expensive component and objects on only when the engine's active
// quality configuration index is at least minQualityIndex. It checks at Start and on every
// OnQualityChanged of the quality manager, which it resolves through CQM each time it is enabled.
#include <vector>

#include "contracts/IQualityManager.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"

namespace kelvane::gamegraphics {

class QualityDependent final : public platform::Component {
public:
    void SetMinQualityIndex(int index) { _minQualityIndex = index; }
    void SetHeavyScript(platform::Component* script) { _heavyScript = script; }
    void AddHeavyObject(platform::GameObject* object) { _heavyObjects.emplace_back(object); }

    // Shows or hides the heavy parts for the active configuration.
    void Setup();
    bool IsHighQuality() const;

protected:
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

private:
    platform::Task<> Subscribe();

    int _minQualityIndex = 2;
    platform::Weak<platform::Component> _heavyScript;
    std::vector<platform::Weak<platform::GameObject>> _heavyObjects;
    platform::Weak<IQualityManager> qualityManager;
    platform::Subscription _qualityChanged;
};

}  // namespace kelvane::gamegraphics
