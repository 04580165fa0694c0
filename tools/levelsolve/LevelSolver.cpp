/*
 * Runs the generic search over the level model and turns what it finds into a report, a timed
 * input script, JSON or a line of text. ModelSearch sits between the two: it translates each model
 * step into an outcome the search understands and counts the inexact ones on the way. SolveLevel
 * fills a LevelReport from both, and ReportJson and ReportLine format it. RouteScript takes a
 * route, such as the report's best one, and replays it on a fresh model to time the swipes.
 */
#include "tools/levelsolve/LevelSolver.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace hc::levelsolve {

namespace {

using levelmodel::Model;
using levelmodel::State;

// The model as the search sees it; it counts the swipes it cannot tell exactly.
struct ModelSearch {
    using State = levelmodel::State;
    using Hash = levelmodel::StateHash;

    const Model& model;
    // Mutable because Search takes its model by const reference while Swipe still has to count.
    mutable std::size_t inexact = 0;
    mutable std::string firstInexact;
    mutable std::size_t eventsInexact = 0;

    State Start() const { return model.Start(); }
    Outcome<State> Swipe(const State& s, levelmodel::Swipe swipe) const {
        levelmodel::Step step = model.Apply(s, swipe);
        Outcome<State> o;
        using Kind = Outcome<State>::Kind;
        // Tested first, so an inexact step is a loss even if its state did not change. Only the
        // first reason is kept.
        if (!step.outcomeExact) {
            if (inexact++ == 0) firstInexact = step.inexact;
            o.kind = Kind::Lost;  // never relied on
            return o;
        }
        if (!step.exact) ++eventsInexact;
        if (step.next == s) return o;  // nothing moved or changed: blocked
        switch (step.next.outcome) {
            case levelmodel::Outcome::Won:
                o.kind = Kind::Won;
                o.multiplier = step.next.multiplier;
                break;
            case levelmodel::Outcome::Dead: o.kind = Kind::Lost; break;
            case levelmodel::Outcome::Playing:
                o.kind = Kind::Rest;
                o.next = std::move(step.next);
                break;
        }
        return o;
    }
};

const char* VerdictName(SearchResult::Verdict v) {
    switch (v) {
        case SearchResult::Verdict::Winnable: return "winnable";
        case SearchResult::Verdict::Unwinnable: return "unwinnable";
        case SearchResult::Verdict::OverBudget: return "over budget";
    }
    return "?";
}

}  // namespace

LevelReport SolveLevel(const kelvane::hypercasual::LevelData& level, const kelvane::hypercasual::CoreConfig& core,
                       const SearchBudget& budget) {
    LevelReport report;
    report.file = level.source;
    report.width = level.width;
    report.height = level.height;
    const Model model(level, levelmodel::Rules::From(core));
    ModelSearch search{model, 0, {}, 0};
    // This call fills the counters, so they are read after it. Search expands each state once, so
    // a pair of state and swipe is counted at most once.
    report.search = Search(search, budget);
    report.inexactSwipes = search.inexact;
    report.firstInexact = search.firstInexact;
    report.eventsInexactSwipes = search.eventsInexact;
    return report;
}

std::string RouteScript(const kelvane::hypercasual::LevelData& level, const kelvane::hypercasual::CoreConfig& core,
                        const std::vector<Swipe>& route) {
    if (route.empty()) return {};
    const Model model(level, levelmodel::Rules::From(core));
    // The fallbacks keep the divisions away from zero: a tile size of zero or less becomes 1, and
    // so does a speed below 1.
    const double tile = core.tileSize > 0 ? core.tileSize : 1;
    const double speed = std::max(1, core.baseSpeed) / tile;  // tiles a second
    // Generous: a swipe made while the player still moves would be dropped by the game.
    auto playOut = [&](const levelmodel::Step& step) {
        // At 5 tiles a second, 10 tiles and 2 fights of 0.5 s give 0.4 + 1.25 * (2 + 1) = 4.15 s.
        return 0.4 +
               1.25 * (step.tilesMoved / speed + static_cast<float>(step.fights) * core.playerBasePushEnemyDuration);
    };
    std::string script = fmt::format("# {}: the best route ({} swipes)\n1.25 start\n", level.source, route.size());
    double at = 1.5;
    // Replayed from the start because the time a swipe takes depends on the state it is made in.
    // The route must come from the same level and configuration for the times to fit.
    State state = model.Start();
    for (Swipe swipe : route) {
        const levelmodel::Step step = model.Apply(state, swipe);
        script += fmt::format("{:.2f} swipe {}\n", at, levelmodel::NameOf(swipe));
        at += playOut(step);
        state = step.next;
    }
    // The finish push runs at most over the multiplier tiles and the line, then the death timeout.
    const double push =
        (static_cast<double>(level.multipliers.size()) + 2) * tile / std::max(1, core.blockFinishPushSpeed);
    // `at` already lies past the last swipe's own time, so the push, the timeout and a spare
    // second come on top.
    script += fmt::format("{:.2f} quit\n", at + push + core.playerDeathTimeout + 1.0);
    return script;
}

// After an over budget search the first swipe, trap and difficulty figures are still their initial
// zeros, since Search returns before it works them out.
nlohmann::ordered_json ReportJson(const LevelReport& r) {
    const SearchResult& s = r.search;
    std::vector<std::string> route;
    for (Swipe swipe : s.bestRoute) route.emplace_back(levelmodel::NameOf(swipe));
    nlohmann::ordered_json j{
        {"file", r.file},
        {"size", fmt::format("{}x{}", r.width, r.height)},
        {"verdict", VerdictName(s.verdict)},
        {"exact", r.inexactSwipes == 0},
        {"bestMultiplier", s.bestMultiplier},
        {"parSwipes", s.parSwipes},
        {"fewestSwipesToWin", s.fewestSwipesToWin},
        {"multipliers", s.multipliers},
        {"firstSwipes", s.firstSwipes},
        {"losingFirstSwipes", s.losingFirstSwipes},
        {"traps", s.traps},
        {"difficulty", std::round(s.difficulty * 100) / 100},
        {"states", s.states},
        {"bestRoute", route},
    };
    if (r.inexactSwipes) {
        j["inexactSwipes"] = r.inexactSwipes;
        j["firstInexact"] = r.firstInexact;
    }
    return j;
}

std::string ReportLine(const LevelReport& r) {
    const SearchResult& s = r.search;
    std::string line = fmt::format("{}: {}x{} {}", r.file, r.width, r.height, VerdictName(s.verdict));
    // Without a win these figures say nothing, so they are left out.
    if (s.bestMultiplier > 0)
        line +=
            fmt::format(", best x{} in {} swipes, a win in {}, {} of {} first swipes lose, {} traps, difficulty {:.2f}",
                        s.bestMultiplier, s.parSwipes, s.fewestSwipesToWin, s.losingFirstSwipes, s.firstSwipes, s.traps,
                        s.difficulty);
    line += fmt::format(" ({} states)", s.states);
    if (s.verdict == SearchResult::Verdict::OverBudget) line += ": the search ran out of budget, nothing is proven";
    if (r.inexactSwipes) line += fmt::format("; {} swipes not exact, the first: {}", r.inexactSwipes, r.firstInexact);
    return line;
}

}  // namespace hc::levelsolve
