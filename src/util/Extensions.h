#pragma once
// Small stateless helpers used across the game: weighted and uniform random picks, iteration
// shortcuts, awaiting a time span, a throttled button click and a few vector operations. Random numbers come from the
// engine's generator: integer ranges exclude their maximum, float ranges include both ends.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <iterator>
#include <list>
#include <optional>
#include <queue>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/Async.h"
#include "platform/Errors.h"
#include "platform/Random.h"
#include "platform/Reactive.h"

namespace platform::ui {
class Button;
}

namespace tarnwick::common::extensions {

// Raised when an enumeration ends before the position it was asked for.
class KeyNotFoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void WarnEmptyCollection();                 // "Trying to get random from empty collection!"
void LogError(const std::string& message);  // through the game's logger

// An item of a weighted random choice. Weight 0 is never chosen.
class IWeighted {
public:
    virtual ~IWeighted() = default;
    virtual int Weight() const = 0;
};

inline int WeightOf(const IWeighted& item) { return item.Weight(); }
template <class T>
int WeightOf(const T* item) {
    return item->Weight();
}
template <class T>
auto WeightOf(const T& item) -> decltype(item->Weight()) {
    return item->Weight();
}

// Picks one item with probability weight / total. An empty set, or one whose weights add up to 0
// or less, has nothing to pick: InvalidOperationError.
template <class Container>
auto& GetRandomWeight(Container& items) {
    int total = 0;
    for (auto& item : items) total += WeightOf(item);
    if (total <= 0)
        throw platform::InvalidOperationError("GetRandomWeight: the weights add up to " + std::to_string(total) +
                                              "; nothing can be picked");
    int r = platform::Random::Range(0, total);
    auto it = std::begin(items);
    auto chosen = it;
    bool first = true;
    while (r >= 0) {
        chosen = first ? it : ++it;
        first = false;
        r -= WeightOf(*chosen);
    }
    return *chosen;
}

template <class T>
T& RandomElement(std::vector<T>& list) {
    if (list.empty()) throw platform::OutOfRangeError("list is empty");
    return list[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(list.size())))];
}

template <class T>
std::optional<T> GetRandomAndRemove(std::vector<T>& list) {
    if (list.empty()) {
        WarnEmptyCollection();
        return std::nullopt;
    }
    const auto r = static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(list.size())));
    T item = std::move(list[r]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(r));
    return item;
}

template <class T>
std::optional<T> RandomElement(const std::list<T>& list) {
    if (list.empty()) {
        WarnEmptyCollection();
        return std::nullopt;
    }
    auto it = list.begin();
    std::advance(it, platform::Random::Range(0, static_cast<int>(list.size())));
    return *it;
}

template <class T>
std::optional<T> GetRandomAndRemove(std::list<T>& list) {
    auto chosen = RandomElement(list);
    if (chosen) {
        auto it = std::find(list.begin(), list.end(), *chosen);
        if (it != list.end()) list.erase(it);
    }
    return chosen;
}

// Any forward sequence: counts it, then walks to a random position.
template <class Sequence>
auto GetRandomElement(const Sequence& sequence) {
    const auto count = static_cast<int>(std::distance(std::begin(sequence), std::end(sequence)));
    if (count == 0) {
        LogError("Couldn't get random element. Source IEnumerable is empty.");
        throw platform::OutOfRangeError("Couldn't get random element. Source IEnumerable is empty.");
    }
    const int r = platform::Random::Range(0, count);
    int i = 0;
    for (auto& item : sequence) {
        if (i++ == r) return item;
    }
    LogError("Couldn't get random element. Reason = unknown.");
    throw KeyNotFoundError("Couldn't get random element. Reason = unknown.");
}

inline bool RandomBool(float probability) {
    return std::clamp(probability, 0.0f, 1.0f) >= platform::Random::Range(0.0f, 1.0f);
}
// An integer in [0, max], max included.
inline int RandomInRange(int max) { return platform::Random::Range(0, max + 1); }
inline float RandomInRange(glm::vec2 range) { return platform::Random::Range(range.x, range.y); }

// Lists with an index (vectors, deques).
template <class List>
concept IndexedList = requires(List& list, std::size_t i) {
    typename List::value_type;
    list[i];
    list.size();
};

// Index loops re-read the count on every step, so items appended meanwhile are visited. The action
// gets a copy of each item (read-only), which stays valid when the action appends to the list.
template <IndexedList List, class Action>
void ForEach(List& list, Action action) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const typename List::value_type item = list[i];
        action(item);
    }
}
template <IndexedList List, class Action>
void For(List& list, Action action) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const typename List::value_type item = list[i];
        action(item, static_cast<int>(i));
    }
}
// Plain enumeration of any other sequence (linked lists, sets, maps, ranges); it must not change
// meanwhile.
template <class Sequence, class Action>
void ForEach(Sequence& sequence, Action action) {
    for (auto& item : sequence) action(item);
}
// A queue, front to back; it must not change meanwhile.
template <class T, class Underlying, class Action>
void ForEach(std::queue<T, Underlying>& queue, Action action) {
    struct Access : std::queue<T, Underlying> {
        static Underlying& Of(std::queue<T, Underlying>& q) { return q.*&Access::c; }
    };
    for (auto& item : Access::Of(queue)) action(item);
}
// Every pair of positions i < j, by i then j.
template <IndexedList List, class Action>
void ForEachPair(List& list, Action action) {
    for (std::size_t i = 0; i < list.size(); ++i)
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            const typename List::value_type a = list[i], b = list[j];
            action(a, b);
        }
}
template <class Action>
void Every(int count, Action action) {
    for (int i = 0; i < count; ++i) action(i);
}
template <class List>
auto& GetFirst(List& list) {
    return list[0];
}
template <class List>
auto& GetLast(List& list) {
    return list[list.size() - 1];
}

template <class List>
void Shuffle(List& list) {
    if (list.size() < 2) return;
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        const auto j =
            static_cast<std::size_t>(platform::Random::Range(static_cast<int>(i), static_cast<int>(list.size())));
        using std::swap;
        swap(list[i], list[j]);
    }
}

template <class Source, class Target>
bool ContainsAllItems(const Source& source, const Target& target) {
    for (auto& t : target)
        if (std::find(std::begin(source), std::end(source), t) == std::end(source)) return false;
    return true;
}
template <class Source, class Target>
bool ContainsAnyItems(const Source& source, const Target& target) {
    for (auto& t : target)
        if (std::find(std::begin(source), std::end(source), t) != std::end(source)) return true;
    return false;
}

// The button's clicks, throttled: after a click that passes, clicks within `seconds` of real time
// are dropped (real time, so a window shown while the game time stands still still answers). Each
// subscription keeps its own throttle.
platform::Stream<platform::Unit> OnThrottledClickAsObservable(platform::ui::Button& button, float seconds = 0.5f);

// `co_await AwaitSpan(500ms)` resumes on the main thread once the span of game time has passed.
template <class Rep, class Period>
auto AwaitSpan(std::chrono::duration<Rep, Period> span) {
    return platform::Delay(std::chrono::duration<float>(span).count());
}

inline glm::vec2 GetXZ(glm::vec3 v) { return {v.x, v.z}; }
inline glm::vec3 GetX0Z(glm::vec3 v) { return {v.x, 0.0f, v.z}; }
inline glm::vec3 GetXY0(glm::vec3 v) { return {v.x, v.y, 0.0f}; }
bool ApproxEq(glm::vec2 a, glm::vec2 b, float sigma);
bool ApproxEq(glm::vec3 a, glm::vec3 b, float sigma);

}  // namespace tarnwick::common::extensions
