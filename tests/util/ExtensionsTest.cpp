/*
 * Checks the collection, random, vector and click helpers, mostly on small literal inputs. Random
 * picks are tested through ranges and proportions, with the generator seeded where many draws are
 * made. Much of the rest pins down edge cases: empty collections, zero weights, a list that grows
 * while it is walked, and two clicks close together in engine time.
 */
#include "util/Extensions.h"

#include <gtest/gtest.h>

#include <deque>
#include <list>
#include <map>
#include <queue>
#include <set>
#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Selectable.h"

namespace ext = tarnwick::common::extensions;

namespace {
struct Item : ext::IWeighted {
    Item(std::string n, int w) : name(std::move(n)), weight(w) {}
    int Weight() const override { return weight; }
    std::string name;
    int weight;
};
}  // namespace

TEST(Extensions, WeightedPickFollowsTheWeightsAndSkipsZero) {
    // A fixed seed makes the draws repeatable, so the tolerance below cannot fail by chance from
    // run to run.
    platform::Random::InitState(7);
    std::vector<Item> items{{"a", 3}, {"b", 0}, {"c", 1}};
    std::map<std::string, int> counts;
    for (int i = 0; i < 4000; ++i) counts[ext::GetRandomWeight(items).name]++;
    EXPECT_EQ(counts["b"], 0);
    // Weights 3 and 1 share 4000 draws as about 3000 to 1000, a ratio of 3.
    EXPECT_NEAR(static_cast<double>(counts["a"]) / counts["c"], 3.0, 0.4);
}

TEST(Extensions, WeightedPickWithNothingToPickIsAnError) {
    std::vector<Item> zeros{{"a", 0}, {"b", 0}};
    std::vector<Item> none;
    EXPECT_THROW(ext::GetRandomWeight(zeros), platform::InvalidOperationError);
    EXPECT_THROW(ext::GetRandomWeight(none), platform::InvalidOperationError);
}

TEST(Extensions, RangeRulesOfTheSmallPicks) {
    platform::Random::InitState(1);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(ext::RandomInRange(0), 0);
        const int v = ext::RandomInRange(2);
        // The upper bound is included: 2 is a legal result of RandomInRange(2).
        EXPECT_TRUE(v >= 0 && v <= 2);
        EXPECT_TRUE(ext::RandomBool(1.0f));
        EXPECT_TRUE(ext::RandomBool(2.0f));
    }
}

TEST(Extensions, RandomPicksOnEmptyCollections) {
    std::vector<int> empty;
    // The vector form throws on an empty collection, while the list form below returns an empty
    // optional.
    EXPECT_THROW(ext::RandomElement(empty), platform::OutOfRangeError);
    EXPECT_FALSE(ext::GetRandomAndRemove(empty).has_value());
    std::list<int> emptyList;
    EXPECT_FALSE(ext::RandomElement(emptyList).has_value());
    EXPECT_THROW(ext::GetRandomElement(empty), platform::OutOfRangeError);

    std::vector<int> one{5};
    EXPECT_EQ(ext::GetRandomAndRemove(one).value(), 5);
    EXPECT_TRUE(one.empty());
    // With two equal items only one may go; removing by value would empty the list.
    std::list<int> twice{4, 4};
    ext::GetRandomAndRemove(twice);
    EXPECT_EQ(twice.size(), 1u);
}

TEST(Extensions, IterationShortcuts) {
    std::vector<char> abc{'a', 'b', 'c'};
    std::string pairs;
    ext::ForEachPair(abc, [&](char x, char y) { pairs += std::string{x, y, ' '}; });
    EXPECT_EQ(pairs, "ab ac bc ");

    // The action reads its item after appending (which moves the list's storage).
    std::vector<int> growing{1};
    std::vector<int> visited;
    // Appending may reallocate the vector, so the item given to the action must not refer into its
    // storage. The end must also be checked anew at every step: 1 adds 2, 2 adds 3, and 3 adds
    // nothing.
    ext::ForEach(growing, [&](const int& v) {
        if (v < 3) growing.push_back(v + 1);
        visited.push_back(v);
    });
    EXPECT_EQ(growing, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(visited, growing);
    std::vector<std::string> indexed{"a"};
    std::string seen;
    ext::For(indexed, [&](const std::string& item, int i) {
        if (i < 2) indexed.push_back(item + "+");
        seen += item + std::to_string(i) + " ";
    });
    EXPECT_EQ(seen, "a0 a+1 a++2 ");

    std::vector<int> single{9};
    ext::Shuffle(single);
    EXPECT_EQ(single, std::vector<int>{9});
    EXPECT_EQ(ext::GetLast(abc), 'c');
    // An empty list of wanted items counts as contained.
    EXPECT_TRUE(ext::ContainsAllItems(abc, std::vector<char>{}));
    EXPECT_TRUE(ext::ContainsAnyItems(abc, std::vector<char>{'z', 'b'}));
    EXPECT_FALSE(ext::ContainsAllItems(abc, std::vector<char>{'z', 'b'}));
}

TEST(Extensions, VectorHelpers) {
    EXPECT_EQ(ext::GetX0Z({1, 2, 3}), glm::vec3(1, 0, 3));
    EXPECT_EQ(ext::GetXZ({1, 2, 3}), glm::vec2(1, 3));
    // The largest difference per component is 0.05; the extra 1e-6 absorbs float rounding at the
    // limit.
    EXPECT_TRUE(ext::ApproxEq(glm::vec3(1, 1, 1), glm::vec3(1.05f, 0.95f, 1), 0.05f + 1e-6f));
    EXPECT_FALSE(ext::ApproxEq(glm::vec2(1, 1), glm::vec2(1.2f, 1), 0.1f));
}

TEST(Extensions, PlainEnumerationFormsVisitInOrder) {
    std::string out;
    auto append = [&](const auto& v) { out += std::to_string(v); };
    std::list<int> linked{1, 2, 3};
    ext::ForEach(linked, append);
    std::set<int> sorted{6, 4, 5};
    ext::ForEach(sorted, append);
    std::queue<int> queue(std::deque<int>{7, 8, 9});
    ext::ForEach(queue, append);
    EXPECT_EQ(out, "123456789");
    // A std::queue has no iterators, yet walking it must leave its three items in place.
    EXPECT_EQ(queue.size(), 3u);
}

TEST(Extensions, ThrottledClicksDropWhatComesWithinHalfASecondOfThePassedOne) {
    struct Case {
        float gap;
        int expected;
    };
    // The second press comes 0.3 s after the first and is dropped, leaving one click, or 0.6 s
    // after it and passes, making two.
    for (const Case c : {Case{0.3f, 1}, Case{0.6f, 2}}) {
        platform::Engine engine;
        auto* button = platform::GameObject::Create("button")->AddComponent<platform::ui::Button>();
        int clicks = 0;
        auto sub = ext::OnThrottledClickAsObservable(*button).Subscribe([&](const platform::Unit&) { ++clicks; });
        button->Press();
        engine.Tick(c.gap);
        button->Press();
        EXPECT_EQ(clicks, c.expected) << "gap " << c.gap;
    }
}
