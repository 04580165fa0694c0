#pragma once
// CRateUs: the rate-us prompt's contract (MRateUs publishes it in App::Common()).
//   RateUs       open the rate-us dialog now
//   RateUsCheck  open it if the number of completed levels is a multiple of the configured
//                frequency (never at 0 levels, never with frequency 0)
#include "core/Contract.h"
#include "platform/Reactive.h"

namespace kelvane::hypercasual {

class CRateUs : public tarnwick::common::Contract<CRateUs> {
public:
    platform::Signal<> RateUs;
    platform::Signal<> RateUsCheck;
};

// Whether `completedLevels` calls for the prompt with `frequency` (CoreConfig::rateUsFrequency).
bool RateUsDue(int completedLevels, int frequency);

}  // namespace kelvane::hypercasual
