#pragma once
// The solver's search, on any swipe model of a level:
//
//   struct Model {
//       using State = ...;                 // equality-comparable; Hash below
//       struct Hash { std::size_t operator()(const State&) const; };
//       State Start() const;
//       Outcome Swipe(const State&, Swipe) const;   // see Outcome
//   };
//
// Breadth first over swipe sequences from the start, one state kept per distinct state (the
// model's states say everything that matters: the player's tile, its hit points and what is left),
// until every reachable state is known or the budget of states runs out. From the state graph it
// reads the figures of SearchResult; see docs/levels.md for how to read them.
//
// Difficulty: a random swiper picks, at every rest, one of the swipes that move the character,
// all equally likely, and starts the level again after a loss, after a win below the best
// multiplier, or when no end can be reached any more. T is the number of swipes it needs on
// average to win with the best multiplier; difficulty = log2(T), 0 for a level won by its one
// possible swipe. Each added turn, meal that must come first, trap and branch raises it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "levelmodel/LevelModel.h"

namespace hc::levelsolve {

// The model's four swipes (LevelModel.h), in its order.
using levelmodel::Swipe;
using levelmodel::kSwipes;

// What one swipe from a resting state leads to.
template <class State>
struct Outcome {
    enum class Kind : std::uint8_t {
        Blocked,  // the character cannot move that way: nothing happens
        Rest,     // it moved and came to rest in `next`
        Won,      // the level is won with `multiplier`
        Lost,     // the level is lost
    };
    Kind kind = Kind::Blocked;
    State next{};
    int multiplier = 0;
};

struct SearchBudget {
    std::size_t maxStates = 4'000'000;
};

struct SearchResult {
    enum class Verdict { Winnable, Unwinnable, OverBudget };
    Verdict verdict = Verdict::Unwinnable;
    std::size_t states = 0;        // distinct resting states found
    int bestMultiplier = 0;        // 0: no win found
    int worstMultiplier = 0;       // the lowest multiplier any win gives
    std::vector<int> multipliers;  // every multiplier some win gives, ascending
    int parSwipes = 0;             // fewest swipes that win with bestMultiplier
    int fewestSwipesToWin = 0;     // fewest swipes that win at all
    std::vector<Swipe> bestRoute;  // parSwipes swipes that win with bestMultiplier
    int firstSwipes = 0;           // first swipes that move the character
    int losingFirstSwipes = 0;     // of those, the ones after which no win can be reached
    std::size_t traps = 0;         // swipes from a state that can still win into a loss or a state
                                   // that cannot (the level's ways to lose)
    double difficulty = 0;         // log2 of the random swiper's swipes to the best win
    // With OverBudget the figures are those of the part searched: a win found is a real win, but
    // a better one may lie beyond.
};

namespace detail {

// Per attempt of the random swiper, from every state of one strongly connected part at a time
// (the parts after it already solved): p = chance to end with the best win, m = swipes to any end.
struct RandomSwiper {
    static constexpr std::int32_t kBestWin = -1;
    static constexpr std::int32_t kOtherEnd = -2;

    // One row of a sparse matrix: (column, value), columns ascending.
    struct SparseRow {
        std::vector<std::pair<std::int32_t, double>> entries;
        void Add(std::int32_t column, double value) {
            auto it = std::lower_bound(entries.begin(), entries.end(), column,
                                       [](const auto& e, std::int32_t c) { return e.first < c; });
            if (it != entries.end() && it->first == column)
                it->second += value;
            else
                entries.insert(it, {column, value});
        }
        double At(std::int32_t column) const {
            auto it = std::lower_bound(entries.begin(), entries.end(), column,
                                       [](const auto& e, std::int32_t c) { return e.first < c; });
            return it != entries.end() && it->first == column ? it->second : 0.0;
        }
    };

    // Solves rows * x = b for two right-hand sides in place, by elimination in row order without
    // pivoting: I - A of a chain that can leave every part is diagonally dominant with a positive
    // diagonal. Rows of the states of a closed loop would be singular; they are left at 0.
    static void SolveSparse(std::vector<SparseRow>& rows, std::vector<double>& b1, std::vector<double>& b2) {
        const std::size_t n = rows.size();
        // Which rows hold each column (grown as elimination fills rows in).
        std::vector<std::vector<std::int32_t>> holders(n);
        for (std::size_t r = 0; r < n; ++r)
            for (const auto& [c, v] : rows[r].entries)
                if (static_cast<std::size_t>(c) != r)
                    holders[static_cast<std::size_t>(c)].push_back(static_cast<std::int32_t>(r));
        std::vector<char> done(n, 0);
        std::vector<std::pair<std::int32_t, double>> merged;
        for (std::size_t v = 0; v < n; ++v) {
            done[v] = 1;
            const double pivot = rows[v].At(static_cast<std::int32_t>(v));
            if (std::abs(pivot) < 1e-300) continue;
            for (std::int32_t r : holders[v]) {
                const auto ur = static_cast<std::size_t>(r);
                if (done[ur]) continue;
                const double f = rows[ur].At(static_cast<std::int32_t>(v)) / pivot;
                if (f == 0) continue;
                // rows[r] -= f * rows[v], dropping column v.
                merged.clear();
                const auto& a = rows[ur].entries;
                const auto& b = rows[v].entries;
                std::size_t i = 0, j = 0;
                while (i < a.size() || j < b.size()) {
                    if (j == b.size() || (i < a.size() && a[i].first < b[j].first)) {
                        merged.push_back(a[i++]);
                    } else if (i == a.size() || b[j].first < a[i].first) {
                        if (static_cast<std::size_t>(b[j].first) > v) {
                            merged.push_back({b[j].first, -f * b[j].second});
                            if (static_cast<std::size_t>(b[j].first) != ur)
                                holders[static_cast<std::size_t>(b[j].first)].push_back(r);
                        }
                        ++j;
                    } else {
                        const double value = a[i].second - f * b[j].second;
                        if (static_cast<std::size_t>(a[i].first) != v) merged.push_back({a[i].first, value});
                        ++i;
                        ++j;
                    }
                }
                rows[ur].entries.swap(merged);
                b1[ur] -= f * b1[v];
                b2[ur] -= f * b2[v];
            }
        }
        for (std::size_t v = n; v-- > 0;) {
            double pivot = 0;
            for (const auto& [c, value] : rows[v].entries) {
                const auto uc = static_cast<std::size_t>(c);
                if (uc == v)
                    pivot = value;
                else if (uc > v) {
                    b1[v] -= value * b1[uc];
                    b2[v] -= value * b2[uc];
                }
            }
            b1[v] = std::abs(pivot) < 1e-300 ? 0.0 : b1[v] / pivot;
            b2[v] = std::abs(pivot) < 1e-300 ? 0.0 : b2[v] / pivot;
        }
    }

    // edges[s]: where the moving swipes of state s lead (a state, kBestWin or kOtherEnd); doomed
    // states can reach no end. State 0 is the start.
    static double SwipesToBestWin(const std::vector<std::vector<std::int32_t>>& edges, const std::vector<char>& doomed) {
        const std::size_t n = edges.size();
        std::vector<double> p(n, 0.0), m(n, 0.0);
        // Strongly connected parts (iterative Tarjan); they come out successors first.
        std::vector<std::int32_t> index(n, -1), low(n, 0), part(n, -1);
        std::vector<char> onStack(n, 0);
        std::vector<std::int32_t> stack, order;
        std::vector<std::vector<std::int32_t>> parts;
        std::int32_t counter = 0;
        struct Frame {
            std::int32_t v;
            std::size_t next;
        };
        std::vector<Frame> frames;
        for (std::size_t root = 0; root < n; ++root) {
            if (index[root] >= 0) continue;
            frames.push_back({static_cast<std::int32_t>(root), 0});
            index[root] = low[root] = counter++;
            stack.push_back(static_cast<std::int32_t>(root));
            onStack[root] = 1;
            while (!frames.empty()) {
                Frame& f = frames.back();
                const auto& out = edges[static_cast<std::size_t>(f.v)];
                if (f.next < out.size()) {
                    const std::int32_t w = out[f.next++];
                    if (w < 0) continue;
                    const auto uw = static_cast<std::size_t>(w);
                    if (index[uw] < 0) {
                        index[uw] = low[uw] = counter++;
                        stack.push_back(w);
                        onStack[uw] = 1;
                        frames.push_back({w, 0});
                    } else if (onStack[uw]) {
                        low[static_cast<std::size_t>(f.v)] = std::min(low[static_cast<std::size_t>(f.v)], index[uw]);
                    }
                    continue;
                }
                const std::int32_t v = f.v;
                frames.pop_back();
                if (!frames.empty()) {
                    auto& parentLow = low[static_cast<std::size_t>(frames.back().v)];
                    parentLow = std::min(parentLow, low[static_cast<std::size_t>(v)]);
                }
                if (low[static_cast<std::size_t>(v)] == index[static_cast<std::size_t>(v)]) {
                    parts.emplace_back();
                    std::int32_t w;
                    do {
                        w = stack.back();
                        stack.pop_back();
                        onStack[static_cast<std::size_t>(w)] = 0;
                        part[static_cast<std::size_t>(w)] = static_cast<std::int32_t>(parts.size() - 1);
                        parts.back().push_back(w);
                    } while (w != v);
                }
            }
        }
        // Parts come out with their successors before them: solve in that order. Within a part,
        // x(s) = c(s) + (1/k) * sum over moves of x(to), for both p and m, solved exactly.
        std::vector<std::int32_t> local(n, -1);
        for (const auto& members : parts) {
            const std::size_t size = members.size();
            for (std::size_t i = 0; i < size; ++i)
                local[static_cast<std::size_t>(members[i])] = static_cast<std::int32_t>(i);
            auto inPart = [&](std::int32_t to) {
                return to >= 0 && part[static_cast<std::size_t>(to)] == part[static_cast<std::size_t>(members[0])];
            };
            // Rows of (I - A) x = b, for x = p and x = m at once; only this part's columns are kept.
            std::vector<SparseRow> rows(size);
            std::vector<double> bp(size, 0.0), bm(size, 0.0);
            for (std::size_t i = 0; i < size; ++i) {
                const auto us = static_cast<std::size_t>(members[i]);
                rows[i].Add(static_cast<std::int32_t>(i), 1.0);
                if (doomed[us] || edges[us].empty()) continue;
                const double k = static_cast<double>(edges[us].size());
                bm[i] = 1.0;
                for (std::int32_t to : edges[us]) {
                    if (to == kBestWin)
                        bp[i] += 1.0 / k;
                    else if (inPart(to))
                        rows[i].Add(local[static_cast<std::size_t>(to)], -1.0 / k);
                    else if (to >= 0) {
                        bp[i] += p[static_cast<std::size_t>(to)] / k;
                        bm[i] += m[static_cast<std::size_t>(to)] / k;
                    }
                }
            }
            SolveSparse(rows, bp, bm);
            for (std::size_t i = 0; i < size; ++i) {
                p[static_cast<std::size_t>(members[i])] = bp[i];
                m[static_cast<std::size_t>(members[i])] = bm[i];
            }
        }
        if (n == 0 || p[0] <= 0) return std::numeric_limits<double>::infinity();
        return m[0] / p[0];
    }
};

}  // namespace detail

template <class Model>
SearchResult Search(const Model& model, const SearchBudget& budget = {}) {
    using State = typename Model::State;
    using Kind = typename Outcome<State>::Kind;
    constexpr std::int32_t kWon = -1, kLost = -2, kBlocked = -3;

    struct Node {
        std::int32_t parent;
        Swipe via;
        std::int32_t depth;
    };
    std::vector<State> states;
    std::vector<Node> nodes;
    std::unordered_map<State, std::int32_t, typename Model::Hash> known;
    // Per state and swipe: the next state, or kWon / kLost / kBlocked; the multiplier of a win.
    std::vector<std::array<std::int32_t, 4>> next;
    std::vector<std::array<std::int8_t, 4>> winMultiplier;

    SearchResult result;
    auto add = [&](State s, std::int32_t parent, Swipe via, std::int32_t depth) -> std::int32_t {
        auto [it, fresh] = known.emplace(s, static_cast<std::int32_t>(states.size()));
        if (!fresh) return it->second;
        states.push_back(std::move(s));
        nodes.push_back({parent, via, depth});
        return it->second;
    };
    add(model.Start(), -1, Swipe::Up, 0);

    struct Win {
        int multiplier;
        std::int32_t from;
        Swipe via;
        int swipes;
    };
    std::vector<Win> firstWins;  // the first (so shortest) win of each multiplier
    bool overBudget = false;
    for (std::size_t at = 0; at < states.size(); ++at) {
        next.push_back({kBlocked, kBlocked, kBlocked, kBlocked});
        winMultiplier.push_back({0, 0, 0, 0});
        for (Swipe swipe : kSwipes) {
            const auto i = static_cast<std::size_t>(swipe);
            Outcome<State> o = model.Swipe(states[at], swipe);
            switch (o.kind) {
                case Kind::Blocked: break;
                case Kind::Lost: next[at][i] = kLost; break;
                case Kind::Won: {
                    next[at][i] = kWon;
                    winMultiplier[at][i] = static_cast<std::int8_t>(o.multiplier);
                    const int swipes = nodes[at].depth + 1;
                    if (std::none_of(firstWins.begin(), firstWins.end(),
                                     [&](const Win& w) { return w.multiplier == o.multiplier; }))
                        firstWins.push_back({o.multiplier, static_cast<std::int32_t>(at), swipe, swipes});
                    break;
                }
                case Kind::Rest:
                    if (states.size() >= budget.maxStates && !known.count(o.next)) {
                        overBudget = true;
                        break;
                    }
                    next[at][i] = add(std::move(o.next), static_cast<std::int32_t>(at), swipe, nodes[at].depth + 1);
                    break;
            }
        }
    }
    result.states = states.size();

    if (!firstWins.empty()) {
        std::sort(firstWins.begin(), firstWins.end(),
                  [](const Win& a, const Win& b) { return a.multiplier < b.multiplier; });
        for (const Win& w : firstWins) result.multipliers.push_back(w.multiplier);
        const Win& best = firstWins.back();
        result.bestMultiplier = best.multiplier;
        result.worstMultiplier = firstWins.front().multiplier;
        result.parSwipes = best.swipes;
        result.fewestSwipesToWin = std::min_element(firstWins.begin(), firstWins.end(), [](const Win& a, const Win& b) {
                                       return a.swipes < b.swipes;
                                   })->swipes;
        for (std::int32_t s = best.from; s > 0; s = nodes[static_cast<std::size_t>(s)].parent)
            result.bestRoute.push_back(nodes[static_cast<std::size_t>(s)].via);
        std::reverse(result.bestRoute.begin(), result.bestRoute.end());
        result.bestRoute.push_back(best.via);
    }
    result.verdict = overBudget
                         ? SearchResult::Verdict::OverBudget
                         : (firstWins.empty() ? SearchResult::Verdict::Unwinnable : SearchResult::Verdict::Winnable);
    if (overBudget) return result;  // the graph is not whole: no figures that need all of it

    // Which states can still reach a win, and which can reach any end (backwards over the edges).
    const std::size_t n = states.size();
    std::vector<std::vector<std::int32_t>> incoming(n);
    std::vector<char> canWin(n, 0), canEnd(n, 0);
    std::vector<std::int32_t> work;
    for (std::size_t s = 0; s < n; ++s)
        for (std::int32_t to : next[s]) {
            if (to >= 0) incoming[static_cast<std::size_t>(to)].push_back(static_cast<std::int32_t>(s));
            if (to == kWon) canWin[s] = 1;
            if (to == kWon || to == kLost) canEnd[s] = 1;
        }
    auto spread = [&](std::vector<char>& mark) {
        work.clear();
        for (std::size_t s = 0; s < n; ++s)
            if (mark[s]) work.push_back(static_cast<std::int32_t>(s));
        while (!work.empty()) {
            const std::int32_t s = work.back();
            work.pop_back();
            for (std::int32_t from : incoming[static_cast<std::size_t>(s)])
                if (!mark[static_cast<std::size_t>(from)]) {
                    mark[static_cast<std::size_t>(from)] = 1;
                    work.push_back(from);
                }
        }
    };
    spread(canWin);
    spread(canEnd);
    for (std::size_t s = 0; s < n; ++s) {
        if (!canWin[s]) continue;
        for (std::int32_t to : next[s])
            if (to == kLost || (to >= 0 && !canWin[static_cast<std::size_t>(to)])) ++result.traps;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        const std::int32_t to = next[0][i];
        if (to == kBlocked) continue;
        ++result.firstSwipes;
        const bool wins = to == kWon || (to >= 0 && canWin[static_cast<std::size_t>(to)]);
        if (!wins) ++result.losingFirstSwipes;
    }

    if (result.bestMultiplier > 0) {
        std::vector<std::vector<std::int32_t>> moves(n);
        std::vector<char> doomed(n, 0);
        for (std::size_t s = 0; s < n; ++s) {
            doomed[s] = canEnd[s] ? 0 : 1;
            for (std::size_t i = 0; i < 4; ++i) {
                const std::int32_t to = next[s][i];
                if (to == kBlocked) continue;
                if (to == kWon)
                    moves[s].push_back(winMultiplier[s][i] == result.bestMultiplier ? detail::RandomSwiper::kBestWin
                                                                                    : detail::RandomSwiper::kOtherEnd);
                else if (to == kLost)
                    moves[s].push_back(detail::RandomSwiper::kOtherEnd);
                else
                    moves[s].push_back(to);
            }
        }
        result.difficulty = std::log2(std::max(1.0, detail::RandomSwiper::SwipesToBestWin(moves, doomed)));
    }
    return result;
}

}  // namespace hc::levelsolve
