/*
 * Turns costly parts on or off by comparing the active engine configuration with a minimum index.
 * Start applies the state once, and the subscription made on enabling reapplies it after each
 * quality change until the object is destroyed.
 */
#include "graphics/QualityDependent.h"

#include "core/Container.h"
#include "platform/device/Application.h"

namespace kelvane::gamegraphics {

// With the default minimum of 2, indices 0 and 1 switch the parts off, and 2 and above switch them
// on.
bool QualityDependent::IsHighQuality() const { return platform::QualitySettings::GetQualityLevel() >= _minQualityIndex; }

void QualityDependent::Setup() {
    const bool high = IsHighQuality();
    if (auto* script = _heavyScript.Get()) script->SetEnabled(high);
    for (auto& object : _heavyObjects)
        if (auto* o = object.Get()) o->SetActive(high);
}

void QualityDependent::OnEnable() { StartRoutine(Subscribe()); }

platform::Task<> QualityDependent::Subscribe() {
    auto cqm = co_await tarnwick::common::Modules::All().ResolveAsync<CQM>();
    qualityManager = cqm->QualityManager.Value();
    // One subscription at a time: enabling again replaces it rather than adding a second.
    if (auto* manager = qualityManager.Get())
        _qualityChanged = manager->OnQualityChanged().Subscribe([this] { Setup(); });
}

void QualityDependent::Start() { Setup(); }

void QualityDependent::OnDestroy() { _qualityChanged.Dispose(); }

}  // namespace kelvane::gamegraphics
