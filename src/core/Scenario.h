#pragma once
// Scenario<T>: a reusable reaction to every value of a stream.
#include "platform/Reactive.h"

namespace tarnwick::common {

template <class T>
class Scenario {
public:
    virtual ~Scenario() = default;
    virtual void Run(const T& value) = 0;
};

// Subscribes the scenario's Run to every value of `source`; the scenario must outlive the subscription.
template <class T>
platform::Subscription SubscribeScenario(const platform::Stream<T>& source, Scenario<T>& scenario) {
    return source.Subscribe([&scenario](const T& v) { scenario.Run(v); });
}

}  // namespace tarnwick::common
