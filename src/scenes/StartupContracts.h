#pragma once
// The game's start-up contracts: the eleven contracts the loading screen waits for before it lets
// the game show, in this order -- CInput, CGUI, CVibrationsManager, CShadersWarmUpHelper, CQM from
// Modules::All(), then CConfig, CData, CCollection, CSound, CRateUs, CGame from App::Common().
// Each step completes when its contract is published (at once when it already is).
#include <string>
#include <vector>

#include "startup/LoadingTasks.h"

namespace kelvane::hypercasual::scenes {

std::vector<tarnwick::common::loading::RegistrationStep> StartupContracts();
// The class names of the contracts, in the same order (for messages and tests).
std::vector<std::string> StartupContractNames();

}  // namespace kelvane::hypercasual::scenes
