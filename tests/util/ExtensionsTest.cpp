#include "util/Extensions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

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
    platform::Random::InitState(7);
    std::vector<Item> items{{"a", 3}, {"b", 0}, {"c", 1}};
    std::map<std::string, int> counts;
    for (int i = 0; i < 4000; ++i) counts[ext::GetRandomWeight(items).name]++;
    EXPECT_EQ(counts["b"], 0);
    EXPECT_NEAR(static_cast<double>(counts["a"]) / counts["c"], 3.0, 0.4);
}

TEST(Extensions, RangeRulesOfTheSmallPicks) {
    platform::Random::InitState(1);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(ext::RandomInRange(0), 0);
        const int v = ext::RandomInRange(2);
        EXPECT_TRUE(v >= 0 && v <= 2);
        EXPECT_TRUE(ext::RandomBool(1.0f));
        EXPECT_TRUE(ext::RandomBool(2.0f));
    }
}

TEST(Extensions, RandomPicksOnEmptyCollections) {
    std::vector<int> empty;
    EXPECT_THROW(ext::RandomElement(empty), platform::OutOfRangeError);
    EXPECT_FALSE(ext::GetRandomAndRemove(empty).has_value());
    std::list<int> emptyList;
    EXPECT_FALSE(ext::RandomElement(emptyList).has_value());
    EXPECT_THROW(ext::GetRandomElement(empty), platform::OutOfRangeError);

    std::vector<int> one{5};
    EXPECT_EQ(ext::GetRandomAndRemove(one).value(), 5);
    EXPECT_TRUE(one.empty());
    std::list<int> twice{4, 4};
    ext::GetRandomAndRemove(twice);
    EXPECT_EQ(twice.size(), 1u);
}

TEST(Extensions, IterationShortcuts) {
    std::vector<char> abc{'a', 'b', 'c'};
    std::string pairs;
    ext::ForEachPair(abc, [&](char x, char y) { pairs += std::string{x, y, ' '}; });
    EXPECT_EQ(pairs, "ab ac bc ");

    std::vector<int> growing{1};
    ext::ForEach(growing, [&](int v) { if (v < 3) growing.push_back(v + 1); });
    EXPECT_EQ(growing, (std::vector<int>{1, 2, 3}));

    std::vector<int> single{9};
    ext::Shuffle(single);
    EXPECT_EQ(single, std::vector<int>{9});
    EXPECT_EQ(ext::GetLast(abc), 'c');
    EXPECT_TRUE(ext::ContainsAllItems(abc, std::vector<char>{}));
    EXPECT_TRUE(ext::ContainsAnyItems(abc, std::vector<char>{'z', 'b'}));
    EXPECT_FALSE(ext::ContainsAllItems(abc, std::vector<char>{'z', 'b'}));
}

TEST(Extensions, VectorHelpers) {
    EXPECT_EQ(ext::GetX0Z({1, 2, 3}), glm::vec3(1, 0, 3));
    EXPECT_EQ(ext::GetXZ({1, 2, 3}), glm::vec2(1, 3));
    EXPECT_TRUE(ext::ApproxEq(glm::vec3(1, 1, 1), glm::vec3(1.05f, 0.95f, 1), 0.05f + 1e-6f));
    EXPECT_FALSE(ext::ApproxEq(glm::vec2(1, 1), glm::vec2(1.2f, 1), 0.1f));
}
