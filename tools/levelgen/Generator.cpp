/*
 * Turns a difficulty into sketch parameters, then draws, checks and solves random candidates until
 * one fits. Each candidate passes from sketch to JSON text, through the game's parser and on to
 * the solver; failing any step costs one attempt. A fitting candidate ends the search for that
 * level, otherwise the best-ranked proven one is used.
 */
#include "tools/levelgen/Generator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "gamedata/level/LevelParser.h"

namespace hc::levelgen {

namespace kh = kelvane::hypercasual;

// Each count grows linearly with difficulty and is capped by a fixed limit or the grid's room. For
// difficulty 3 on 9x15 with maxMult 5, room is 42, giving 2 turns, 3 foods, 1 enemy, no traps or
// detours and finishHp 48.
SketchParams ParamsFor(double difficulty, int width, int height, int maxMult) {
    const double d = std::max(0.0, difficulty);
    SketchParams p;
    p.width = width;
    p.height = height;
    p.maxMult = maxMult;
    const int room = (width - 2) * (height - maxMult - 4);  // tiles of the play area
    // The inner max keeps the upper bound from falling below the lower one on tiny grids, which
    // std::clamp does not allow.
    p.turns = std::clamp(static_cast<int>(std::lround(d * 0.7)), 0, std::max(1, room / 3));
    p.foods = std::clamp(static_cast<int>(std::lround(1 + d * 0.55)), 1, std::max(1, room / 4));
    p.enemies = std::clamp(static_cast<int>(std::lround(d * 0.45)), 0, p.foods);
    p.traps = std::clamp(static_cast<int>(std::floor(d / 4)), 0, 4);
    p.detours = std::clamp(static_cast<int>(std::floor((d - 2) / 4)), 0, 3);
    p.playerHp = 10;
    // Enough to reach the higher multipliers along the main route, kept under the hit points at
    // which the finish push may run into the wall beyond the last tile.
    p.finishHp = std::clamp(static_cast<int>(30 + d * 6), 25, 75);
    return p;
}

namespace {

// A draw around the asked parameters, so neighbouring difficulties overlap.
SketchParams Jitter(Rng& rng, SketchParams p) {
    auto near = [&](int v, int spread, int lo) { return std::max(lo, v + rng.Int(-spread, spread)); };
    p.turns = near(p.turns, 1, 0);
    p.foods = near(p.foods, 1, 1);
    // Capped by the already jittered food count, since SketchLevel rejects more enemies than
    // foods.
    p.enemies = std::min(p.foods, near(p.enemies, 1, 0));
    p.traps = near(p.traps, 1, 0);
    p.detours = near(p.detours, 1, 0);
    p.finishHp = near(p.finishHp, 10, 20);
    return p;
}

bool HasTheAskedShape(const levelsolve::SearchResult& s, double difficulty) {
    if (difficulty < 3) return true;
    const bool wayToLose = s.traps > 0;
    const bool routeMatters = s.worstMultiplier < s.bestMultiplier;
    return wayToLose && routeMatters;
}

}  // namespace

std::vector<GeneratedLevel> Generate(const GenerateRequest& request, const kh::CoreConfig& core) {
    const int maxMult = std::max(1, static_cast<int>(std::floor(core.maxMult)));
    if (request.width < kMinWidth || request.height < MinHeight(maxMult))
        throw std::invalid_argument(
            fmt::format("a {}x{} grid is too small: levels need at least {}x{} for {} multipliers", request.width,
                        request.height, kMinWidth, MinHeight(maxMult), maxMult));
    const SketchParams base = ParamsFor(request.difficulty, request.width, request.height, maxMult);
    // One generator runs through all levels, so level k depends on every draw made for the levels
    // before it.
    Rng rng(request.seed);
    std::vector<GeneratedLevel> out;
    for (int k = 1; k <= request.count; ++k) {
        std::optional<GeneratedLevel> closest;
        double closestGap = 1e300;
        int candidates = 0;
        for (int attempt = 0; attempt < request.attempts; ++attempt) {
            ++candidates;
            const auto sketch = SketchLevel(rng, Jitter(rng, base));
            if (!sketch) continue;
            GeneratedLevel g;
            g.name = fmt::format("{}-{}-{}.json", request.namePrefix, request.seed, k);
            g.text = LevelJson(*sketch);
            std::vector<kh::DataError> errors;
            auto level = kh::TryParseLevelText(g.text, g.name, errors, kh::LevelRules::From(core));
            if (!level) continue;
            g.level = std::move(*level);
            try {
                g.report = levelsolve::SolveLevel(g.level, core);
            } catch (const std::invalid_argument&) {
                // A level the solver refuses counts as a failed attempt and does not end the run.
                continue;
            }
            if (!g.report.Proven()) continue;
            const double gap = std::abs(g.report.search.difficulty - request.difficulty);
            const bool shaped = HasTheAskedShape(g.report.search, request.difficulty);
            if (shaped && gap <= request.tolerance) {
                g.candidates = candidates;
                closest = std::move(g);
                closestGap = gap;
                break;
            }
            // Shape first, then nearness.
            const double rank = gap + (shaped ? 0.0 : 1000.0);
            // A shaped candidate with gap 5 ranks 5 and beats an unshaped one with gap 0.1, ranked
            // 1000.1. On a tie the earlier one stays.
            if (rank < closestGap) {
                closestGap = rank;
                closest = std::move(g);
            }
        }
        // Throwing here also discards the levels already finished in this call.
        if (!closest) throw std::runtime_error(fmt::format("no proven level found in {} candidates", request.attempts));
        // The total drawn for this level, not the attempt that produced the chosen candidate.
        closest->candidates = candidates;
        // The 1000 added for a missing shape also puts such a candidate outside any ordinary
        // tolerance.
        closest->withinTolerance = closestGap <= request.tolerance;
        out.push_back(std::move(*closest));
    }
    return out;
}

}  // namespace hc::levelgen
