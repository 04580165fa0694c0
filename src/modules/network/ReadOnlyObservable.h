#pragma once
// ReadOnlyObservable<T>: a view of an ObservableValue<T> that others can read and watch but not
// set. It shares the value, so a view kept after its owner is gone still reads the last value.
// An unbound view reads T{} and tells subscribers T{} once.
#include <memory>
#include <utility>

#include "platform/Reactive.h"

namespace kelvane::modules {

template <class T>
class ReadOnlyObservable {
public:
    ReadOnlyObservable() = default;
    explicit ReadOnlyObservable(std::shared_ptr<platform::ObservableValue<T>> source) : _source(std::move(source)) {}

    const T& Value() const {
        static const T unbound{};
        return _source ? _source->Value() : unbound;
    }
    // The current value at once, then every real change.
    [[nodiscard]] platform::Subscription Subscribe(std::function<void(const T&)> handler) const {
        if (!_source) {
            handler(Value());
            return {};
        }
        return _source->Subscribe(std::move(handler));
    }
    platform::Stream<T> AsStream() const {
        auto source = _source;
        return platform::Stream<T>(
            [source](typename platform::Stream<T>::OnNext next, typename platform::Stream<T>::OnCompleted) {
                if (!source) {
                    next(T{});
                    return platform::Subscription();
                }
                return source->Subscribe(std::move(next));
            });
    }

private:
    std::shared_ptr<platform::ObservableValue<T>> _source;
};

}  // namespace kelvane::modules
