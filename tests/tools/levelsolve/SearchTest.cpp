// The solver's search on small swipe graphs written out by hand, where every figure can be worked
// out on paper: the verdict, the best and worst multipliers, par, the route, the losing first
// swipes and the random swiper's difficulty (see Search.h).
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestNames.h"
#include "tools/levelsolve/Search.h"

namespace {

using hc::levelsolve::Outcome;
using hc::levelsolve::Search;
using hc::levelsolve::SearchBudget;
using hc::levelsolve::SearchResult;
using hc::levelsolve::Swipe;
using Kind = Outcome<int>::Kind;

// A level as a table: state -> what each swipe does. Unlisted swipes are blocked.
struct Edge {
    Kind kind;
    int to = 0;  // Rest: the next state; Won: the multiplier
};
using Table = std::map<int, std::map<Swipe, Edge>>;

struct TableModel {
    using State = int;
    using Hash = std::hash<int>;
    const Table* table;
    State Start() const { return 0; }
    Outcome<int> Swipe(const int& s, hc::levelsolve::Swipe swipe) const {
        auto row = table->find(s);
        if (row == table->end()) return {};
        auto e = row->second.find(swipe);
        if (e == row->second.end()) return {};
        Outcome<int> o;
        o.kind = e->second.kind;
        if (o.kind == Kind::Rest) o.next = e->second.to;
        if (o.kind == Kind::Won) o.multiplier = e->second.to;
        return o;
    }
};

Edge Rest(int to) { return {Kind::Rest, to}; }
Edge Won(int multiplier) { return {Kind::Won, multiplier}; }
Edge Lost() { return {Kind::Lost, 0}; }

struct Case {
    const char* name;
    Table table;
    SearchResult::Verdict verdict;
    int best, worst, par, fewest;
    std::vector<Swipe> route;
    int firstSwipes, losingFirstSwipes;
    std::size_t traps;
    double swipesToBest;  // the random swiper's T; difficulty = log2(T)
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SearchCases : public ::testing::TestWithParam<Case> {};

TEST_P(SearchCases, FiguresMatchTheWorkedOutValues) {
    const Case& c = GetParam();
    const SearchResult r = Search(TableModel{&c.table});
    EXPECT_EQ(r.verdict, c.verdict);
    EXPECT_EQ(r.bestMultiplier, c.best);
    EXPECT_EQ(r.worstMultiplier, c.worst);
    EXPECT_EQ(r.parSwipes, c.par);
    EXPECT_EQ(r.fewestSwipesToWin, c.fewest);
    EXPECT_EQ(r.bestRoute, c.route);
    EXPECT_EQ(r.firstSwipes, c.firstSwipes);
    EXPECT_EQ(r.losingFirstSwipes, c.losingFirstSwipes);
    EXPECT_EQ(r.traps, c.traps);
    if (c.best > 0) {
        EXPECT_NEAR(r.difficulty, std::log2(c.swipesToBest), 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Graphs, SearchCases,
                         ::testing::Values(
                             // One swipe, one way: T = 1.
                             Case{"one swipe wins",
                                  {{0, {{Swipe::Up, Won(3)}}}},
                                  SearchResult::Verdict::Winnable,
                                  3,
                                  3,
                                  1,
                                  1,
                                  {Swipe::Up},
                                  1,
                                  0,
                                  0,
                                  1},
                             // Half the first swipes lose: p = 1/2, m = 1, T = 2.
                             Case{"a trap beside the way",
                                  {{0, {{Swipe::Up, Won(3)}, {Swipe::Left, Lost()}}}},
                                  SearchResult::Verdict::Winnable,
                                  3,
                                  3,
                                  1,
                                  1,
                                  {Swipe::Up},
                                  2,
                                  1,
                                  1,
                                  2},
                             // x2 at once or x4 by way of A, which may also lead back: p0 = 1/3, m0 = 2, T = 6. The
                             // cheaper win is not the best one.
                             Case{"the best multiplier needs the longer route",
                                  {{0, {{Swipe::Up, Won(2)}, {Swipe::Right, Rest(1)}}},
                                   {1, {{Swipe::Up, Won(4)}, {Swipe::Left, Rest(0)}}}},
                                  SearchResult::Verdict::Winnable,
                                  4,
                                  2,
                                  2,
                                  1,
                                  {Swipe::Right, Swipe::Up},
                                  2,
                                  0,
                                  0,
                                  6},
                             // B and C send the player back and forth without end: such a state counts as a restart.
                             // p0 = 1/2, m0 = 1, T = 2.
                             Case{"a loop with no end",
                                  {{0, {{Swipe::Up, Won(1)}, {Swipe::Down, Rest(1)}}},
                                   {1, {{Swipe::Down, Rest(2)}}},
                                   {2, {{Swipe::Up, Rest(1)}}}},
                                  SearchResult::Verdict::Winnable,
                                  1,
                                  1,
                                  1,
                                  1,
                                  {Swipe::Up},
                                  2,
                                  1,
                                  1,
                                  2},
                             Case{"every way loses",
                                  {{0, {{Swipe::Up, Lost()}, {Swipe::Left, Rest(1)}}}, {1, {{Swipe::Right, Rest(0)}}}},
                                  SearchResult::Verdict::Unwinnable,
                                  0,
                                  0,
                                  0,
                                  0,
                                  {},
                                  2,
                                  2,
                                  0,
                                  0}),
                         [](const auto& info) { return AsTestName(info.param.name); });

// States 0..n-1 on a line, the win at the far end: the random swiper needs n^2 swipes (the walk
// takes (n-1)^2 to get there and wins from the end with every second try). Long lines make one big
// strongly connected part, solved without iterating.
TEST(Search, ALongCorridorOfStatesTakesTheSquareOfItsLength) {
    for (int n : {2, 10, 1500}) {
        SCOPED_TRACE(n);
        Table table;
        for (int i = 0; i < n; ++i) {
            if (i > 0) table[i][Swipe::Left] = Rest(i - 1);
            if (i + 1 < n) table[i][Swipe::Right] = Rest(i + 1);
        }
        table[n - 1][Swipe::Up] = Won(1);
        const SearchResult r = Search(TableModel{&table});
        EXPECT_EQ(r.states, static_cast<std::size_t>(n));
        EXPECT_EQ(r.parSwipes, n);
        EXPECT_NEAR(r.difficulty, std::log2(static_cast<double>(n) * n), 1e-6);
    }
}

TEST(Search, ABudgetTooSmallIsReportedNeverAsAWin) {
    Table table;
    for (int i = 0; i < 100; ++i) table[i][Swipe::Right] = Rest(i + 1);
    table[100][Swipe::Up] = Won(5);
    SearchBudget budget;
    budget.maxStates = 50;
    const SearchResult r = Search(TableModel{&table}, budget);
    EXPECT_EQ(r.verdict, SearchResult::Verdict::OverBudget);
    EXPECT_EQ(r.bestMultiplier, 0);
    EXPECT_TRUE(r.bestRoute.empty());
    EXPECT_EQ(Search(TableModel{&table}).verdict, SearchResult::Verdict::Winnable);
}

}  // namespace
