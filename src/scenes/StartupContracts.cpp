/*
 * Builds the list of waits that start-up has to finish, and a matching list of type names for the
 * same contracts. Each wait is a callable that starts a coroutine resolving one contract type, so
 * nothing is looked up until a step is invoked. The two lists are written out separately: a
 * contract added, removed or moved in one needs the same edit in the other to keep their indexes
 * in line.
 */
#include "scenes/StartupContracts.h"

#include "contracts/CCollection.h"
#include "contracts/CConfig.h"
#include "contracts/CData.h"
#include "contracts/CGUI.h"
#include "contracts/CGame.h"
#include "contracts/CInput.h"
#include "contracts/CRateUs.h"
#include "contracts/CShadersWarmUpHelper.h"
#include "contracts/CSound.h"
#include "contracts/CVibrationsManager.h"
#include "contracts/IQualityManager.h"
#include "core/Container.h"
#include "core/TypeName.h"

namespace kelvane::hypercasual::scenes {

namespace {
using tarnwick::common::App;
using tarnwick::common::Container;
using tarnwick::common::Modules;
using tarnwick::common::loading::RegistrationStep;

// A plain coroutine (no lambda captures to outlive); the containers live for the whole process.
template <class T>
platform::Task<> Await(Container& container) {
    co_await container.ResolveAsync<T>();
}

// Takes the accessor instead of the container, so Modules::All() or App::Common() is called when
// the step runs, not while the list is being built.
template <class T>
RegistrationStep WaitFor(Container& (*container)()) {
    return [container] { return Await<T>(container()); };
}

template <class... T>
std::vector<std::string> Names() {
    // The comma fold evaluates left to right, so the names come out in the order of the template
    // arguments.
    std::vector<std::string> names;
    (names.push_back(tarnwick::common::FullTypeName<T>()), ...);
    return names;
}
}  // namespace

std::vector<RegistrationStep> StartupContracts() {
    return {
        WaitFor<tarnwick::common::input::CInput>(&Modules::All),
        WaitFor<gui::CGUI>(&Modules::All),
        WaitFor<modules::CVibrationsManager>(&Modules::All),
        WaitFor<gamegraphics::CShadersWarmUpHelper>(&Modules::All),
        WaitFor<gamegraphics::CQM>(&Modules::All),
        WaitFor<CConfig>(&App::Common),
        WaitFor<CData>(&App::Common),
        WaitFor<CCollection>(&App::Common),
        WaitFor<CSound>(&App::Common),
        WaitFor<CRateUs>(&App::Common),
        WaitFor<CGame>(&App::Common),
    };
}

std::vector<std::string> StartupContractNames() {
    return Names<tarnwick::common::input::CInput, gui::CGUI, modules::CVibrationsManager,
                 gamegraphics::CShadersWarmUpHelper, gamegraphics::CQM, CConfig, CData, CCollection, CSound, CRateUs,
                 CGame>();
}

}  // namespace kelvane::hypercasual::scenes
