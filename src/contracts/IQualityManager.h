#pragma once
// IQualityManager: what the rest of the game sees of the quality manager, and CQM, the contract
// that carries it in Modules::All().
//   Quality()             the current level (Low until InitManager has read it).
//   CurrentQualityData()  the applied preset; null until InitManager has applied one.
//   InitManager()         reads (or benchmarks and stores) the level and applies its preset; once.
//   SetQuality(q)         changes and stores the level; the preset is applied at the next InitManager.
//   OnQualityChanged()    raised after the level has been read or changed.
// The interface is a component so that users can hold it through a weak handle.
#include "core/Contract.h"
#include "gamedata/config/QualityTypes.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Reactive.h"

namespace kelvane::gamegraphics {

class IQualityManager : public platform::Component {
public:
    virtual ::kelvane::gamegraphics::Quality Quality() const = 0;
    virtual const QualityData* CurrentQualityData() const = 0;
    virtual void InitManager() = 0;
    virtual void SetQuality(::kelvane::gamegraphics::Quality quality) = 0;
    virtual platform::Signal<>& OnQualityChanged() = 0;
};

class CQM : public tarnwick::common::Contract<CQM> {
public:
    platform::ObservableValue<platform::Weak<IQualityManager>> QualityManager;
};

}  // namespace kelvane::gamegraphics
