#include "tools/levelgen/LevelSketch.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

namespace hc::levelgen {

namespace {

struct Cell {
    int x = 0, y = 0;  // column, row from the bottom
    friend bool operator==(const Cell&, const Cell&) = default;
    friend auto operator<=>(const Cell&, const Cell&) = default;
};
Cell operator+(Cell a, Cell b) { return {a.x + b.x, a.y + b.y}; }
Cell operator*(Cell a, int k) { return {a.x * k, a.y * k}; }

constexpr Cell kDirections[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
bool Vertical(Cell d) { return d.x == 0; }

enum class Kind : char { Wall, Floor, KeptWall };

// The grid being carved. Cells outside the play area (the border and the finish rows) never become
// floor: the finish column is written at the end.
class Carving {
public:
    explicit Carving(const SketchParams& p)
        : _w(p.width),
          _h(p.height),
          _playTop(p.height - 4 - p.maxMult),
          _cells(static_cast<std::size_t>(_w * _h), Kind::Wall) {}

    bool InPlay(Cell c) const { return c.x >= 1 && c.x <= _w - 2 && c.y >= 1 && c.y <= _playTop; }
    Kind At(Cell c) const { return _cells[Index(c)]; }
    bool IsFloor(Cell c) const { return InPlay(c) && At(c) == Kind::Floor; }
    void Carve(Cell c) { _cells[Index(c)] = Kind::Floor; }
    // The cell must stay a wall (it stops a slide); outside the play area it is a wall anyway.
    void Keep(Cell c) {
        if (InPlay(c)) _cells[Index(c)] = Kind::KeptWall;
    }
    // May become floor: in the play area and not a kept wall.
    bool Carvable(Cell c) const { return InPlay(c) && At(c) != Kind::KeptWall; }
    // Can stop a slide: a wall now, or outside the play area.
    bool CanStop(Cell c) const { return !InPlay(c) || At(c) != Kind::Floor; }
    int playTop() const { return _playTop; }
    int width() const { return _w; }
    int height() const { return _h; }

private:
    std::size_t Index(Cell c) const { return static_cast<std::size_t>(c.y * _w + c.x); }
    int _w, _h, _playTop;
    std::vector<Kind> _cells;
};

// A slide from `from` along d over `length` tiles that ends against a wall: carves it and keeps
// the wall. False (nothing changed) when the tiles cannot be floor or the end would not stop.
bool CarveSlide(Carving& grid, Cell from, Cell d, int length, std::vector<Cell>* passed) {
    if (length < 1) return false;
    for (int k = 1; k <= length; ++k)
        if (!grid.Carvable(from + d * k)) return false;
    const Cell stop = from + d * (length + 1);
    if (!grid.CanStop(stop)) return false;
    for (int k = 1; k <= length; ++k) {
        grid.Carve(from + d * k);
        if (passed) passed->push_back(from + d * k);
    }
    grid.Keep(stop);
    return true;
}

// How far a slide from `from` along d could run over carvable tiles.
int Room(const Carving& grid, Cell from, Cell d) {
    int n = 0;
    while (grid.Carvable(from + d * (n + 1))) ++n;
    return n;
}

struct Route {
    std::vector<Cell> stops;   // resting tiles in order, the start first
    std::vector<Cell> passed;  // every tile passed after the start, in order (repeats allowed)
};

bool LayMainRoute(Rng& rng, Carving& grid, const SketchParams& p, int finishColumn, Route& route) {
    Cell at{rng.Int(1, grid.width() - 2), rng.Int(1, grid.playTop())};
    grid.Carve(at);
    route.stops.push_back(at);
    std::optional<bool> lastVertical;
    for (int turn = 0; turn < p.turns; ++turn) {
        std::vector<Cell> directions(std::begin(kDirections), std::end(kDirections));
        rng.Shuffle(directions);
        bool moved = false;
        for (Cell d : directions) {
            if (lastVertical && Vertical(d) == *lastVertical) continue;
            const int room = Room(grid, at, d);
            if (room < 1) continue;
            // Long slides read better and leave room for fights; the shortest are one tile.
            const int length = rng.Int(std::min(room, std::max(2, room / 2)), room);
            for (int l = length; l >= 1 && !moved; --l) {
                if (!CarveSlide(grid, at, d, l, &route.passed)) continue;
                at = at + d * l;
                moved = true;
            }
            if (moved) {
                lastVertical = Vertical(d);
                route.stops.push_back(at);
                break;
            }
        }
        // Stuck among the corridors already carved: half the turns will do.
        if (!moved) {
            if (turn < std::max(1, p.turns / 2)) return false;
            break;
        }
    }

    // The approach: under the finish column (a slide along x that stops there, after a slide along
    // z to a row when needed), then up through '='.
    auto carveUp = [&](Cell from) {
        for (Cell c = from + Cell{0, 1}; c.y <= grid.playTop(); c = c + Cell{0, 1}) {
            if (!grid.Carvable(c)) return false;
        }
        for (Cell c = from + Cell{0, 1}; c.y <= grid.playTop(); c = c + Cell{0, 1}) {
            grid.Carve(c);
            route.passed.push_back(c);
        }
        return true;
    };
    auto slideAcross = [&](Cell from) -> std::optional<Cell> {
        if (from.x == finishColumn) return from;
        const Cell d{from.x < finishColumn ? 1 : -1, 0};
        const int length = std::abs(finishColumn - from.x);
        if (!CarveSlide(grid, from, d, length, &route.passed)) return std::nullopt;
        route.stops.push_back(from + d * length);
        return from + d * length;
    };
    if (auto under = slideAcross(at)) return carveUp(*under);
    // Slide along z to another row first.
    std::vector<int> rows;
    for (int y = 1; y <= grid.playTop(); ++y)
        if (y != at.y) rows.push_back(y);
    rng.Shuffle(rows);
    for (int y : rows) {
        const Cell d{0, y > at.y ? 1 : -1};
        const int length = std::abs(y - at.y);
        if (!CarveSlide(grid, at, d, length, &route.passed)) continue;
        const Cell turned = at + d * length;
        route.stops.push_back(turned);
        if (auto under = slideAcross(turned)) return carveUp(*under);
        return false;
    }
    return false;
}

// A dead end off one of the route's resting tiles, of at least minLength tiles, ending against a
// kept wall: where it leads, or nothing when no resting tile has room for one.
struct DeadEnd {
    Cell first, last, direction;
};
std::optional<DeadEnd> CarveDeadEnd(Rng& rng, Carving& grid, const Route& route, int minLength) {
    std::vector<Cell> stops = route.stops;
    rng.Shuffle(stops);
    for (Cell from : stops) {
        std::vector<Cell> directions(std::begin(kDirections), std::end(kDirections));
        rng.Shuffle(directions);
        for (Cell d : directions) {
            if (grid.IsFloor(from + d)) continue;  // a way the route already uses
            const int room = std::min(Room(grid, from, d), std::max(4, minLength));
            for (int length = room; length >= minLength; --length) {
                // Walls on both sides, so it joins nothing on its way.
                bool apart = true;
                const Cell side{d.y, d.x};
                for (int k = 1; k <= length && apart; ++k)
                    apart = !grid.IsFloor(from + d * k + side) && !grid.IsFloor(from + d * k + side * -1);
                if (!apart || !CarveSlide(grid, from, d, length, nullptr)) continue;
                return DeadEnd{from + d, from + d * length, d};
            }
        }
    }
    return std::nullopt;
}

// Drops the rows under and the columns beside the carved part that hold nothing but wall, keeping
// a border of one wall tile: the route may not have used the whole grid.
void TrimWalls(std::vector<std::string>& rows) {
    auto solid = [](const std::string& row) { return row.find_first_not_of('#') == std::string::npos; };
    while (rows.size() > 2 && solid(rows[rows.size() - 2])) rows.erase(rows.end() - 2);
    auto solidColumn = [&](std::size_t x) {
        return std::all_of(rows.begin(), rows.end(), [x](const std::string& r) { return r[x] == '#'; });
    };
    while (rows.front().size() > 2 && solidColumn(1))
        for (auto& r : rows) r.erase(1, 1);
    while (rows.front().size() > 2 && solidColumn(rows.front().size() - 2))
        for (auto& r : rows) r.erase(r.size() - 2, 1);
}

int RoundTo5(int v) { return std::max(5, (v + 2) / 5 * 5); }

}  // namespace

std::optional<LevelSketch> SketchLevel(Rng& rng, const SketchParams& p) {
    if (p.width < kMinWidth || p.height < MinHeight(p.maxMult) || p.maxMult < 1) return std::nullopt;
    Carving grid(p);
    const int finishColumn = rng.Int(1, p.width - 2);
    Route route;
    if (!LayMainRoute(rng, grid, p, finishColumn, route)) return std::nullopt;

    // The places for items: the main route's tiles in the order it first reaches them, but the
    // start and the tiles right under '=' (a fight there would carry on over the line).
    const Cell start = route.stops.front();
    std::vector<Cell> places;
    std::set<Cell> seen{start};
    for (Cell c : route.passed) {
        if (c.x == finishColumn && c.y > grid.playTop() - 2) continue;
        if (seen.insert(c).second) places.push_back(c);
    }
    if (p.enemies > p.foods) return std::nullopt;
    // As many as the route has room for, a meal and its enemy going first.
    int foods = p.foods, enemies = p.enemies;
    const int spread = std::max(1, p.spacing);
    while (foods > 1 && (p.exactFights ? (2 * spread + 1) * (foods + enemies) > 2 * static_cast<int>(places.size())
                                       : spread * (foods + enemies) > static_cast<int>(places.size()))) {
        if (enemies > 0 && enemies == foods)
            --enemies;
        else
            --foods;
    }
    const int wanted = foods + enemies;

    // Which items are enemies: each comes right after a meal of its own (the first item is food).
    std::vector<bool> enemy;
    {
        std::vector<int> blocks(static_cast<std::size_t>(foods), 0);  // 1: a meal and its enemy
        for (int i = 0; i < enemies; ++i) blocks[static_cast<std::size_t>(i)] = 1;
        rng.Shuffle(blocks);
        for (int b : blocks) {
            enemy.push_back(false);
            if (b) enemy.push_back(true);
        }
    }
    // Where they stand, in route order: `spacing` tiles apart (so spacing - 1 free tiles between
    // two), at least three from an enemy, and an enemy only where the corridor runs on for two tiles
    // beyond it whichever way the player comes (see the check at the end).
    auto roomyForAFight = [&](Cell c) {
        for (Cell d : kDirections)
            if (grid.IsFloor(c + d * -1) && !grid.IsFloor(c + d * 2)) return false;
        return true;
    };
    std::vector<std::size_t> slots;
    {
        std::size_t at = 0;
        for (int i = 0; i < wanted; ++i) {
            const bool fight = enemy[static_cast<std::size_t>(i)];
            const bool nearFight = fight || (i > 0 && enemy[static_cast<std::size_t>(i - 1)]);
            const std::size_t gap =
                i == 0 ? 0 : static_cast<std::size_t>(nearFight && p.exactFights ? std::max(3, spread + 1) : spread);
            const std::size_t need = static_cast<std::size_t>(spread * (wanted - i));
            const std::size_t slack = places.size() > at + need ? places.size() - at - need : 0;
            at += gap +
                  static_cast<std::size_t>(rng.Int(0, static_cast<int>(slack / static_cast<std::size_t>(wanted - i))));
            while (fight && p.exactFights && at < places.size() && !roomyForAFight(places[at])) ++at;
            if (at >= places.size()) break;  // the route is full: the items placed so far will do
            slots.push_back(at);
        }
    }
    if (slots.empty()) return std::nullopt;
    const int items = static_cast<int>(slots.size());
    enemy.resize(slots.size());

    const int lastEnemy = [&] {
        for (int i = items - 1; i >= 0; --i)
            if (enemy[static_cast<std::size_t>(i)]) return i;
        return -1;
    }();

    // Hit points in steps of 5. An enemy takes more than the player had before its meal and less
    // than it has after it; the meals after the last enemy bring the player to about finishHp.
    std::map<std::pair<int, int>, char> symbols;
    std::map<std::pair<int, int>, int> health;
    int hp = p.playerHp;
    int highest = hp;
    int meal = 0;  // the last food's hit points
    for (int i = 0; i < items; ++i) {
        const Cell c = places[slots[static_cast<std::size_t>(i)]];
        const std::pair<int, int> at{c.x, c.y};
        if (enemy[static_cast<std::size_t>(i)]) {
            const int e = hp - meal + 5 * rng.Int(1, meal / 5 - 1);
            symbols[at] = 'e';
            health[at] = e;
            hp -= e;
        } else {
            int f;
            if (i + 1 < items && enemy[static_cast<std::size_t>(i + 1)])
                f = 5 * rng.Int(2, 6);  // a meal for a fight
            else if (i > lastEnemy)
                f = std::min(40, RoundTo5(std::max(5, (p.finishHp - hp) / std::max(1, items - i))));
            else
                f = 5 * rng.Int(1, 4);
            symbols[at] = 'f';
            health[at] = f;
            hp += f;
            meal = f;
        }
        highest = std::max(highest, hp);
    }

    // Dead ends: a trap holds, on its first tile, an enemy stronger than the player ever gets on
    // the main route, with two tiles of floor behind it (a lost fight there plays out the same at
    // any frame rate); a detour holds a little food at its far end.
    std::set<std::pair<Cell, Cell>> noApproach;  // (enemy, direction): nobody comes that way
    for (int i = 0; i < p.traps + p.detours; ++i) {
        const bool trap = i < p.traps;
        const auto end = CarveDeadEnd(rng, grid, route, trap ? 3 : 2);
        if (!end) break;  // no room for more: those carved so far will do
        const Cell at = trap ? end->first : end->last;
        symbols[{at.x, at.y}] = trap ? 'e' : 'f';
        health[{at.x, at.y}] = trap ? RoundTo5(highest + rng.Int(5, 20)) : 5 * rng.Int(2, 4);
        if (trap)
            noApproach.insert({at, end->direction * -1});
        else
            highest += health[{at.x, at.y}];
    }

    // A fight may be lost, and one lost in front of anything but plain floor two tiles on is a
    // matter of frames: every enemy needs plain floor two tiles beyond it, seen from each way in.
    auto plain = [&](Cell c) { return grid.IsFloor(c) && !symbols.count({c.x, c.y}); };
    for (const auto& [cell, ch] : symbols) {
        if (ch != 'e' || !p.exactFights) continue;
        const Cell c{cell.first, cell.second};
        for (Cell d : kDirections) {
            if (!grid.IsFloor(c + d * -1) || noApproach.count({c, d})) continue;
            if (!plain(c + d * 2)) return std::nullopt;
        }
    }

    LevelSketch sketch;
    sketch.playerHp = p.playerHp;
    sketch.rows.assign(static_cast<std::size_t>(p.height), std::string(static_cast<std::size_t>(p.width), '#'));
    auto put = [&](Cell c, char ch) {
        sketch.rows[static_cast<std::size_t>(p.height - 1 - c.y)][static_cast<std::size_t>(c.x)] = ch;
    };
    for (int y = 1; y <= grid.playTop(); ++y)
        for (int x = 1; x <= p.width - 2; ++x)
            if (grid.IsFloor({x, y})) put({x, y}, '.');
    const int lineRow = grid.playTop() + 1;
    put({finishColumn, lineRow}, '=');
    put({finishColumn, lineRow + 1}, 'B');
    for (int m = 1; m <= p.maxMult; ++m) put({finishColumn, lineRow + 1 + m}, static_cast<char>('0' + m));
    put(start, 'P');
    for (const auto& [cell, ch] : symbols) put({cell.first, cell.second}, ch);
    // The hit points follow the reading order of their tiles.
    for (int row = 0; row < p.height; ++row)
        for (int x = 0; x < p.width; ++x) {
            const std::pair<int, int> cell{x, p.height - 1 - row};
            const char ch = sketch.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)];
            if (ch == 'f') sketch.food.push_back(health[cell]);
            if (ch == 'e') sketch.enemies.push_back(health[cell]);
        }
    TrimWalls(sketch.rows);
    return sketch;
}

std::string LevelJson(const LevelSketch& sketch) {
    auto list = [](const std::vector<int>& values) {
        std::string out = "[";
        for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + std::to_string(values[i]);
        return out + "]";
    };
    std::string out = "{\n  \"grid\": [\n";
    for (std::size_t i = 0; i < sketch.rows.size(); ++i)
        out += "    " + nlohmann::json(sketch.rows[i]).dump() + (i + 1 < sketch.rows.size() ? ",\n" : "\n");
    out += "  ],\n";
    out += "  \"player\": { \"health\": " + std::to_string(sketch.playerHp) + " },\n";
    out += "  \"food\": " + list(sketch.food) + ",\n";
    out += "  \"enemies\": " + list(sketch.enemies) + ",\n";
    out += "  \"block\": { \"health\": 1 },\n";
    out += std::string("  \"showTutorial\": ") + (sketch.showTutorial ? "true" : "false") + "\n}\n";
    return out;
}

}  // namespace hc::levelgen
