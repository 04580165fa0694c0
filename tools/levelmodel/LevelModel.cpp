/*
 * Plays single swipes on a level grid and reports what happens in order, with no clock or frames.
 * The constructor checks the finish column and builds lookup tables from cell to food and enemy.
 * Start makes the first state, and Apply copies a state into a Slide, where Run walks tile by tile
 * and hands over to Fight or Finish. Those methods share one Step, whose next state they change in
 * place while events are appended, so the model and the caller's state stay untouched. A result
 * that timing could change is still returned, but marked through Inexact.
 */
#include "levelmodel/LevelModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include <fmt/format.h>

#include "gamedata/config/ConfigLoader.h"
#include "gamedata/config/Limits.h"
#include "gamedata/level/LevelParser.h"

namespace hc::levelmodel {

namespace limits = kelvane::hypercasual::limits;

namespace {

// Rows count upward here, so Up adds a row, although a level file holds its top row first.
GridPos Delta(Swipe swipe) {
    switch (swipe) {
        case Swipe::Up: return {0, 1};
        case Swipe::Down: return {0, -1};
        case Swipe::Left: return {-1, 0};
        case Swipe::Right: return {1, 0};
    }
    return {0, 0};
}

// The clamped linear remap of the hit points onto the multiplier range, in the same float steps
// the game uses, so a multiplier on a band edge comes out the same.
float Remap(float imin, float imax, float omin, float omax, float v) {
    // Equal bounds would divide by zero below.
    if (imin == imax) return omin;
    // Values outside the input range land on its ends: with 0..100 mapped to 1..5, 50 gives 3 and
    // 130 gives 5.
    const float t = std::clamp((v - imin) / (imax - imin), 0.0f, 1.0f);
    return omin + (omax - omin) * t;
}

}  // namespace

const char* NameOf(Swipe swipe) {
    switch (swipe) {
        case Swipe::Up: return "up";
        case Swipe::Down: return "down";
        case Swipe::Left: return "left";
        case Swipe::Right: return "right";
    }
    return "?";
}

const char* NameOf(Event::Kind kind) {
    switch (kind) {
        case Event::Kind::Food: return "food";
        case Event::Kind::Enemy: return "enemy";
        case Event::Kind::Wall: return "wall";
        case Event::Kind::FinishLine: return "finish";
        case Event::Kind::Block: return "block";
        case Event::Kind::Win: return "win";
        case Event::Kind::Death: return "death";
    }
    return "?";
}

std::string ToString(const Event& e) {
    // The fight numbers are added only for the kinds that set them; in other events they stay 0.
    std::string text = fmt::format("{} at ({}, {}) hp {}", NameOf(e.kind), e.tile.column, e.tile.row, e.hp);
    if (e.kind == Event::Kind::Enemy || e.kind == Event::Kind::Block)
        text += fmt::format(" (met with {} against {})", e.before, e.enemyHp);
    if (e.kind == Event::Kind::Win) text += fmt::format(" x{}", e.multiplier);
    return text;
}

Rules Rules::From(const kelvane::hypercasual::CoreConfig& core) {
    Rules rules;
    rules.maxHp = core.maxHp;
    rules.minMult = core.minMult;
    rules.maxMult = core.maxMult;
    // A tile size of 0 or less counts as 1, which keeps the division below finite.
    const float tile = core.tileSize > 0 ? static_cast<float>(core.tileSize) : 1.0f;
    // Speed times duration is a distance, turned into tiles: speed 10 for 0.4 with tiles of 2
    // gives 2.
    rules.pushTiles = static_cast<float>(core.blockPushSpeed) * core.playerBasePushEnemyDuration / tile;
    return rules;
}

// Mixes in the same fields that State's equality compares. A field hashed but not compared would
// break lookups, because equal states must hash alike.
std::size_t StateHash::operator()(const State& s) const {
    std::size_t h = std::hash<int>()(s.player.column);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<int>()(s.player.row));
    mix(std::hash<std::int32_t>()(s.hp));
    mix(std::hash<std::vector<bool>>()(s.food));
    mix(std::hash<std::vector<bool>>()(s.enemies));
    mix(static_cast<std::size_t>(s.outcome));
    mix(std::hash<std::int32_t>()(s.multiplier));
    return h;
}

Model::Model(LevelData level, Rules rules) : _level(std::move(level)), _rules(rules) {
    // The parameter has been moved from by now, so the body reads _level. This check also has to
    // come before front() is used.
    if (_level.finishLine.size() != 1)
        throw std::invalid_argument(_level.source + ": the model needs a finish line of exactly one '='");
    const GridPos line = _level.finishLine.front();
    // The multipliers must not be empty, since the wall check below calls back() on them.
    if (_level.block.pos != GridPos{line.column, line.row + 1} || _level.multipliers.empty())
        throw std::invalid_argument(_level.source +
                                    ": the model needs 'B' right beyond '=' and multiplier tiles beyond it");
    // Covers the rows from '=' to the last multiplier, both included: with '=' in row 8 and five
    // multipliers in rows 10 to 14, rows 8 to 14 need a wall on both sides.
    for (int row = line.row; row <= _level.multipliers.back().row; ++row)
        for (int side : {-1, 1})
            if (_level.At({line.column + side, row}) != '#')
                throw std::invalid_argument(_level.source + ": the model needs a finish column walled in on both sides");

    const auto cells = static_cast<std::size_t>(_level.width * _level.height);
    _foodIndex.assign(cells, -1);
    _enemyIndex.assign(cells, -1);
    // Row-major numbering, the same as in FoodAt and EnemyAt: at width 9, column 4 of row 2 is
    // cell 22.
    auto cell = [&](GridPos p) { return static_cast<std::size_t>(p.row * _level.width + p.column); };
    for (std::size_t i = 0; i < _level.foods.size(); ++i) _foodIndex[cell(_level.foods[i].pos)] = static_cast<int>(i);
    for (std::size_t i = 0; i < _level.enemies.size(); ++i)
        _enemyIndex[cell(_level.enemies[i].pos)] = static_cast<int>(i);
}

int Model::FoodAt(GridPos p) const {
    // Without the bounds check, column -1 would read the last cell of the row before. The index
    // tells where food was authored; whether it is still there is kept in the State.
    if (p.column < 0 || p.row < 0 || p.column >= _level.width || p.row >= _level.height) return -1;
    return _foodIndex[static_cast<std::size_t>(p.row * _level.width + p.column)];
}

int Model::EnemyAt(GridPos p) const {
    if (p.column < 0 || p.row < 0 || p.column >= _level.width || p.row >= _level.height) return -1;
    return _enemyIndex[static_cast<std::size_t>(p.row * _level.width + p.column)];
}

// The flags follow the order of the level's lists, because the indices from FoodAt and EnemyAt are
// used on both.
State Model::Start() const {
    State s;
    s.player = _level.player;
    s.hp = _level.playerHealth;
    // Food and enemies authored with 0 hit points are gone as the level starts.
    for (const auto& f : _level.foods) s.food.push_back(f.health > 0);
    for (const auto& e : _level.enemies) s.enemies.push_back(e.health > 0);
    return s;
}

// One swipe played out on a copy of the state.
struct Model::Slide {
    // A reference is enough, as a Slide lives only inside one Apply call.
    const Model& model;
    Step step;
    GridPos d;
    bool crossed = false;  // the finish line is behind the player

    State& s() { return step.next; }
    GridPos Ahead(GridPos p, int k = 1) const { return {p.column + k * d.column, p.row + k * d.row}; }
    char At(GridPos p) const { return model._level.At(p); }
    // The index is set even when the food has been eaten, so rely on the return value for
    // presence.
    bool FoodThere(GridPos p, int& index) {
        index = model.FoodAt(p);
        return index >= 0 && s().food[static_cast<std::size_t>(index)];
    }
    bool EnemyThere(GridPos p, int& index) {
        index = model.EnemyAt(p);
        return index >= 0 && s().enemies[static_cast<std::size_t>(index)];
    }
    // Keeps the first reason only. outcomeExact is cleared before the early return, so a later,
    // graver cause still counts after one that concerned events alone.
    void Inexact(std::string why, bool outcomeToo = true) {
        if (outcomeToo) step.outcomeExact = false;
        if (!step.exact) return;
        step.exact = false;
        step.inexact = std::move(why);
    }
    void Emit(Event::Kind kind, GridPos tile, std::int32_t hp) {
        Event e;
        e.kind = kind;
        e.tile = tile;
        e.hp = hp;
        step.events.push_back(e);
    }
    void Eat(int index, GridPos tile, std::int32_t& counter) {
        counter =
            limits::AddUpTo(counter, model._level.foods[static_cast<std::size_t>(index)].health, limits::kMaxHitPoints);
        s().food[static_cast<std::size_t>(index)] = false;
        Emit(Event::Kind::Food, tile, std::max(0, counter));
    }

    void Run() {
        GridPos pos = s().player;
        // A straight slide cannot take more steps than the grid has cells, so this bound ends the
        // loop whatever the grid holds.
        const int longest = model._level.width * model._level.height;
        for (int guard = 0; guard <= longest; ++guard) {
            const GridPos next = Ahead(pos);
            const char c = At(next);
            int index = -1;
            if (c == '#') {
                Stand(pos);
                Emit(Event::Kind::Wall, pos, s().hp);
                return;
            }
            if (c == ' ') {
                Inexact(fmt::format("the slide leaves the grid at ({}, {})", next.column, next.row));
                Stand(pos);
                return;
            }
            if (FoodThere(next, index)) {
                Eat(index, next, s().hp);
            } else if (EnemyThere(next, index)) {
                // A won fight has already moved pos past the tiles met in the push. Falling
                // through to the assignment at the end of the loop would put the player back on
                // the enemy's tile.
                if (!Fight(next, index, pos)) return;
                continue;
            } else if (c == '=') {
                crossed = true;
                Emit(Event::Kind::FinishLine, next, s().hp);
            } else if (c == 'B') {
                Finish(next);
                return;
            }
            pos = next;
        }
        Inexact("the slide never ends");
    }

    void Stand(GridPos pos) { s().player = pos; }

    // Out of hit points at `where`: dead, or won at the lowest multiplier past the finish line.
    void Lose(GridPos where) {
        // Whether this is a death or a win depends on crossed, so it must be set before a loss is
        // reported.
        Stand(where);
        s().hp = 0;
        if (crossed) {
            s().outcome = Outcome::Won;
            s().multiplier = std::max(1, static_cast<std::int32_t>(std::floor(model._rules.minMult)));
            Emit(Event::Kind::Win, where, 0);
            step.events.back().multiplier = s().multiplier;
        } else {
            s().outcome = Outcome::Dead;
            Emit(Event::Kind::Death, where, 0);
        }
    }

    // A fight with the enemy at `tile`, the player coming from the tile before it. True when the
    // slide goes on from `pos` (set here); false when the swipe ended in it.
    bool Fight(GridPos tile, int index, GridPos& pos) {
        // Food behind the enemy can turn the fight: 10 hit points against 12 lose, but with food
        // of 5 on the next tile and a push of 2, the player is left with 3.
        ++step.fights;
        const std::int32_t player = s().hp;
        const std::int32_t enemy = model._level.enemies[static_cast<std::size_t>(index)].health;
        std::int32_t meals = 0;
        // As in the game: the hit points stop at their ceiling.
        auto outcome = [&] {
            return limits::AddUpTo(limits::AddUpTo(player, meals, limits::kMaxHitPoints), -enemy, limits::kMaxHitPoints);
        };
        // The enemy event goes in first and gets its result later, so that it precedes what the
        // push meets. It is kept by index because further events may reallocate the vector.
        const std::size_t at = step.events.size();
        Emit(Event::Kind::Enemy, tile, 0);
        step.events[at].before = player;
        step.events[at].enemyHp = enemy;
        // Closes the fight with the meals gathered so far. A win is written to the state; a draw
        // or loss changes only the event and leaves the rest to Lose.
        auto settle = [&] {
            step.events[at].hp = std::max(0, outcome());
            if (outcome() <= 0) return false;
            s().hp = outcome();
            s().enemies[static_cast<std::size_t>(index)] = false;
            return true;
        };

        const float push = model._rules.pushTiles;
        // A push of 2 gives 1 and a push of 2.5 gives 2. The small addend keeps a half that
        // rounding left slightly low from losing a tile, and short pushes give 0.
        const int sure = std::max(0, static_cast<int>(std::floor(push - 0.5f + 1e-4f)));  // met during the push for sure
        for (int k = 1; k <= sure; ++k) {
            const GridPos cell = Ahead(tile, k);
            const GridPos behind = Ahead(tile, k - 1);  // where the player is when it meets cell
            const char c = At(cell);
            int other = -1;
            if (c == '#') {
                // Stopped behind the enemy; the fight ends as it ends.
                Stand(behind);
                // The wall ends the slide whether the fight is won or lost, so both results return
                // false.
                Emit(Event::Kind::Wall, behind, std::max(0, outcome()));
                if (!settle()) Lose(behind);
                return false;
            }
            if (c == ' ') {
                Inexact(fmt::format("a push leaves the grid at ({}, {})", cell.column, cell.row));
                Stand(behind);
                return false;
            }
            if (FoodThere(cell, other)) {
                // Counted in meals, not in the state's hit points, so that settle adds it exactly
                // once. The food is gone even if the fight is lost.
                meals = limits::AddUpTo(meals, model._level.foods[static_cast<std::size_t>(other)].health,
                                        limits::kMaxHitPoints);
                s().food[static_cast<std::size_t>(other)] = false;
                Emit(Event::Kind::Food, cell, std::max(0, outcome()));
            } else if (EnemyThere(cell, other)) {
                // The next enemy ends this fight at once.
                if (!settle()) {
                    Lose(behind);
                    return false;
                }
                pos = behind;
                return Fight(cell, other, pos);
            } else if (c == '=') {
                crossed = true;
                Emit(Event::Kind::FinishLine, cell, std::max(0, outcome()));
            } else if (c == 'B') {
                // Finish reads the state's hit points, so the fight must be settled before it.
                if (!settle()) {
                    Lose(behind);
                    return false;
                }
                Finish(cell);
                return false;
            }
        }

        if (settle()) {
            // Tiles up to this one were handled in the loop, so the slide resumes beyond them and
            // meets nothing twice.
            pos = Ahead(tile, sure);
            return true;
        }
        // Lost: whatever the push may or may not reach decides by frames.
        for (int k = sure + 1; static_cast<float>(k) < push + 0.5f; ++k) {
            const GridPos cell = Ahead(tile, k);
            const char c = At(cell);
            int other = -1;
            const bool open =
                c != '#' && c != ' ' && c != '=' && c != 'B' && !FoodThere(cell, other) && !EnemyThere(cell, other);
            if (!open && !(c == 'B' && crossed))
                Inexact(fmt::format("a fight lost at ({}, {}) with '{}' {} tiles behind the enemy, where its push ends",
                                    tile.column, tile.row, c, k));
        }
        const float end = push - 1.0f;  // the player's place when the push ends, from the enemy's tile
        // A push of 2.2 ends at 1.2 and counts as tile 1; 2.3 ends at 1.3 and is marked inexact.
        if (std::abs(end - std::round(end)) > 0.25f)
            Inexact(fmt::format("a fight lost at ({}, {}) whose push ends between two tiles", tile.column, tile.row));
        Lose(Ahead(tile, static_cast<int>(std::lround(end))));
        return false;
    }

    void Finish(GridPos block) {
        ++step.fights;
        const std::int32_t h = s().hp;
        const std::size_t at = step.events.size();
        Emit(Event::Kind::Block, block, 0);
        step.events[at].before = h;
        step.events[at].enemyHp = h;

        const auto& rules = model._rules;
        const int tiles = static_cast<int>(model._level.multipliers.size());
        const float span = static_cast<float>(tiles + 1);  // from the finish line to the farthest tile
        // With maxHp 100 and five tiles the span is 6 and the limit about 91.7, so 92 hit points
        // are marked. Only the events are in doubt, hence false, and the win is still worked out.
        if (static_cast<float>(h) >= rules.maxHp * (1.0f - 0.5f / span))
            Inexact(fmt::format("the finish push with {} hit points may reach the wall beyond the last multiplier", h),
                    false);
        // With 0..100 mapped to 1..5, 60 hit points give 3.4 and so multiplier 3; 24 give 1 and 25
        // give 2.
        const auto r = static_cast<std::int32_t>(
            std::floor(Remap(0.0f, rules.maxHp, rules.minMult, rules.maxMult, static_cast<float>(h))));
        // Happens when the configured range exceeds the tiles, such as a result of 7 with five
        // tiles. The outcome then stays Playing.
        if (r < 1 || r > tiles) {
            Inexact(fmt::format("multiplier {} outside the {} multiplier tiles", r, tiles));
            Stand(block);
            return;
        }
        const GridPos won{block.column, block.row + r};
        Stand(won);
        s().hp = 0;
        s().outcome = Outcome::Won;
        s().multiplier = r;
        Emit(Event::Kind::Win, won, 0);
        step.events.back().multiplier = r;
    }
};

Step Model::Apply(const State& state, Swipe swipe) const {
    // The initializers follow the order of Step's fields, so a field added there must be matched
    // here. A finished state returns right after, unchanged and without events.
    Slide slide{*this, Step{state, {}, true, {}, true, 0, 0}, Delta(swipe)};
    if (state.outcome != Outcome::Playing) return slide.step;
    slide.Run();
    // A slide is straight, so one of the two differences is 0 and the sum is the distance.
    slide.step.tilesMoved = std::abs(slide.step.next.player.column - state.player.column) +
                            std::abs(slide.step.next.player.row - state.player.row);
    return slide.step;
}

Model LoadModel(const std::filesystem::path& levelFile, const std::filesystem::path& configDir) {
    using namespace kelvane::hypercasual;
    std::vector<DataError> errors;
    const auto core =
        LoadConfigFile<CoreConfig>(configDir / "core.json", (configDir / "core.json").generic_string(), errors);
    // The configuration comes first because the level is checked against rules derived from it.
    if (!core) throw DataLoadError(std::move(errors));
    return Model(ParseLevelFile(levelFile, levelFile.generic_string(), LevelRules::From(*core)), Rules::From(*core));
}

}  // namespace hc::levelmodel
