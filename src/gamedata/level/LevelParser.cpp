/*
 * Turns a level's JSON text into LevelData, or into a list of errors placed in the file.
 * TryParseLevelText does the work: it reads the keys, checks the numbers, then hands the grid rows
 * to GridChecker, whose ReadSymbols must run first because the other checks use the sizes, tiles
 * and object lists it fills. The checks share one error list and often carry on after a failure,
 * so that one run reports as much as it can. The file form adds reading from disk, and the
 * throwing forms wrap the other two and throw the collected errors.
 */
#include "gamedata/level/LevelParser.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "gamedata/config/JsonDocument.h"
#include "gamedata/config/Limits.h"
#include "gamedata/config/ObjectReader.h"
#include "gamedata/level/LevelReachability.h"

namespace kelvane::hypercasual {
namespace {

// Holds the space too, so the padding added to short rows passes as known.
constexpr std::string_view kKnownSymbols = "#.PfeB=123456789 ";

// Zero takes the plural form: "0 entries", "1 entry", "2 entries".
std::string Plural(std::size_t n, std::string_view one, std::string_view many) {
    return fmt::format("{} {}", n, n == 1 ? one : many);
}

// Bytes outside printable ASCII are shown in hex, so a tab becomes '\x09'. The cast keeps bytes
// from 0x80 up from being formatted as negative numbers where char is signed.
std::string Printable(char c) {
    if (c >= 0x20 && c < 0x7f) return fmt::format("'{}'", c);
    return fmt::format("'\\x{:02X}'", static_cast<unsigned char>(c));
}

// Reads the level's grid and reports grid errors at the character's line and column.
class GridChecker {
public:
    // Keeps references only, so the document, error list, level and rules must outlive the
    // checker.
    GridChecker(const JsonDocument& doc, std::vector<DataError>& errors, LevelData& level, const LevelRules& rules)
        : _doc(doc), _errors(errors), _level(level), _rules(rules) {}

    // Where the character at column k of grid row i (top = 0) stands in the file. Grid strings
    // rarely hold escapes, but each escape counts as one character. Each row's offsets are worked
    // out once, on its first error, so a row full of errors costs no more than the row.
    SourcePosition CharPosition(std::size_t rowIndex, std::size_t k) const {
        // Creates an empty entry on first use. Empty means "not worked out yet", which is
        // unambiguous because a finished list holds at least the closing quote.
        std::vector<std::size_t>& offsets = _charOffsets[rowIndex];
        if (offsets.empty()) {
            // The + 1 steps over the opening quote, to the row's first character.
            std::size_t offset = _doc.ValueOffset(JsonDocument::Child("/grid", rowIndex)) + 1;
            const std::string& text = _doc.Text();
            while (offset < text.size() && text[offset] != '"') {
                offsets.push_back(offset);
                if (text[offset] == '\\')
                    offset += (offset + 1 < text.size() && text[offset + 1] == 'u') ? 6u : 2u;
                else
                    ++offset;
            }
            offsets.push_back(std::min(offset, text.size()));  // the closing quote: padding past the row's end
        }
        // A cell that exists only as padding is reported at the closing quote: in a row of 3
        // characters there are 4 offsets, and k = 5 is held to index 3.
        return _doc.PositionOf(offsets[std::min(k, offsets.size() - 1)]);
    }

    // Undoes the row flip: with height 5, row 4 is the first string in the file. The position must
    // lie inside the grid, since a negative row or column would wrap to a huge index in the casts.
    SourcePosition CellPosition(GridPos pos) const {
        return CharPosition(static_cast<std::size_t>(_level.height - 1 - pos.row), static_cast<std::size_t>(pos.column));
    }

    // The key path is just "grid"; the line and column are what single out the cell.
    void CellError(GridPos pos, std::string message) {
        SourcePosition at = CellPosition(pos);
        _errors.push_back({_doc.File(), at.line, at.column, "grid", std::move(message)});
    }

    // For faults that no single cell can be blamed for, such as a missing symbol.
    void GridError(std::string message) { _errors.push_back(_doc.ErrorAt("/grid", "grid", std::move(message))); }

    // Names a second cell inside a message, such as the first 'P' when another one is reported.
    std::string Where(GridPos pos) const {
        SourcePosition at = CellPosition(pos);
        return fmt::format("line {}, column {}", at.line, at.column);
    }

    // Fills the grid and the placed objects; returns false when the grid is too broken for the
    // finish and slide checks.
    bool ReadSymbols(const std::vector<std::string>& rows) {
        if (rows.empty()) {
            GridError("is empty");
            return false;
        }
        std::size_t width = 0;
        // Later sizes follow the longest row, so one long row widens the whole grid.
        for (const auto& row : rows) width = std::max(width, row.size());
        // Checked before anything is sized by it: the game builds a tile per cell that has one.
        if (rows.size() > static_cast<std::size_t>(limits::kMaxGridCells) ||
            width > static_cast<std::size_t>(limits::kMaxGridCells) / rows.size()) {
            // The test divides instead of multiplying so that it cannot overflow, and rows is
            // known not to be empty by then. With a limit of 100 and 7 rows, 100 / 7 gives 14, so
            // a width of 15 (105 cells) is refused.
            GridError(fmt::format("is {} x {} cells: a grid may have at most {} (the longest row times the rows)", width,
                                  rows.size(), limits::kMaxGridCells));
            return false;
        }
        // Set only once the size is accepted. The caller takes a zero width or height to mean
        // there is no grid to check further.
        _level.height = static_cast<int>(rows.size());
        _level.width = static_cast<int>(width);
        if (_level.width == 0) {
            GridError("holds no tiles");
            return false;
        }
        _level.grid = rows;
        // Gives every row the same length, which the [row][column] indexing here and in
        // LevelData::At relies on.
        for (auto& row : _level.grid) row.resize(static_cast<std::size_t>(_level.width), ' ');

        bool symbolsKnown = true;
        for (int i = 0; i < _level.height; ++i) {
            for (int k = 0; k < _level.width; ++k) {
                // Strings are read top first but rows count from the bottom: with height 5, string
                // 0 is row 4 and string 4 is row 0.
                GridPos pos{k, _level.height - 1 - i};
                char c = _level.grid[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
                if (kKnownSymbols.find(c) == std::string_view::npos) {
                    CellError(pos, fmt::format("unknown character {} (use # . P f e = B 1-9 or a space)", Printable(c)));
                    symbolsKnown = false;
                    // The cell gets no tile, but the scan goes on so that every unknown character
                    // is reported.
                    continue;
                }
                if (c == ' ') continue;
                // Objects are added as tiles too, since they stand on floor. The scan order
                // matters: the i-th 'f' or 'e' found here is later paired with the i-th entry of
                // its list.
                _level.tiles.push_back({pos, c, c == '#'});
                switch (c) {
                    case 'P': _players.push_back(pos); break;
                    case 'f': _foodTiles.push_back(pos); break;
                    case 'e': _enemyTiles.push_back(pos); break;
                    case 'B': _blocks.push_back(pos); break;
                    case '=': _level.finishLine.push_back(pos); break;
                    default:
                        // Digits are kept with their value, '3' as 3, because their order in the
                        // grid need not be their order by value. '#' and '.' need nothing beyond
                        // the tile already added.
                        if (IsMultiplier(c)) _multipliers.emplace_back(c - '0', pos);
                }
            }
        }
        return symbolsKnown;
    }

    // Returns true only for exactly one 'P'. With several, each one after the first is reported,
    // and the first is still stored as the player's position.
    bool CheckPlayer() {
        if (_players.empty()) {
            GridError("no player 'P'");
            return false;
        }
        for (std::size_t i = 1; i < _players.size(); ++i)
            CellError(_players[i], fmt::format("a second player 'P' (the first is at {})", Where(_players[0])));
        _level.player = _players[0];
        return _players.size() == 1;
    }

    // Fixes the finish column from the single 'B' and checks the rest against it. It stores the
    // block's position and, through CheckMultipliers, the multiplier tiles.
    bool CheckFinish() {
        bool ok = true;
        if (_level.finishLine.empty()) {
            GridError("no finish line '='");
            // Carries on, because the block and the multipliers can still be checked without a
            // finish line.
            ok = false;
        }
        if (_blocks.empty()) {
            GridError("no finish block 'B'");
            return false;
        }
        for (std::size_t i = 1; i < _blocks.size(); ++i)
            CellError(_blocks[i], fmt::format("a second finish block 'B' (the first is at {})", Where(_blocks[0])));
        // With two blocks there is no telling which column is the finish, so the checks that
        // depend on it are skipped.
        if (_blocks.size() > 1) return false;
        _level.block.pos = _blocks[0];
        const GridPos below{_blocks[0].column, _blocks[0].row - 1};
        // Compared only when some '=' exists; otherwise its absence has already been reported. A
        // 'B' at column 3, row 8 needs its '=' at column 3, row 7.
        if (!_level.finishLine.empty() && _level.At(below) != '=') {
            CellError(_blocks[0],
                      "the finish block 'B' must stand directly beyond the finish line: the tile below it must be '='");
            return false;
        }
        // The finish line is the one tile under the block: one beside it could be crossed with no
        // block to push, locking the input for good.
        for (const GridPos& pos : _level.finishLine)
            if (pos != below) {
                CellError(pos,
                          fmt::format("a finish line tile '=' that is not under the finish block: the finish line is "
                                      "the one tile under 'B' (at {})",
                                      Where(below)));
                ok = false;
            }
        // The order matters. CheckMultipliers comes first so that its errors are reported even
        // when ok is already false, and CheckFinishWalledIn comes last because it calls back() on
        // the multiplier list, which is sure to be filled only after CheckMultipliers succeeds.
        return CheckMultipliers() && ok && CheckFinishWalledIn();
    }

    // Beside the finish column and beyond its end only '#': a slide can enter it only along +z
    // through '=' into 'B'. (Cells without a tile there are reported as leaks.)
    bool CheckFinishWalledIn() {
        bool ok = true;
        const int column = _level.block.pos.column;
        // The last multiplier lies highest, as CheckMultipliers has confirmed they run straight up
        // from the block.
        const int top = _level.multipliers.back().row;
        // Describes the finish tile next to the needed wall, for the message. It is asked only
        // about rows from the finish line up to the last multiplier.
        auto name = [&](int row) {
            const char c = _level.At({column, row});
            return c == '='   ? std::string("the finish line '='")
                   : c == 'B' ? std::string("the finish block 'B'")
                              : fmt::format("multiplier '{}'", c);
        };
        // Reports a cell only if it holds something other than '#' or a space, so it lies inside
        // the grid and CellError can place it.
        auto needWall = [&](GridPos at, const std::string& what) {
            const char c = _level.At(at);
            if (c == '#' || c == ' ') return;
            CellError(at, fmt::format("the finish column must be walled in: '#' is needed here, {}, so that only a slide "
                                      "along +z enters the finish",
                                      what));
            ok = false;
        };
        // In reading order: the top row first.
        needWall({column, top + 1}, "beyond " + name(top));
        // Runs down to the finish line, one row below the block. With 'B' at row 5 and three
        // multipliers, top is 8: the cell beyond is row 9, and rows 8 to 4 are checked on both
        // sides.
        for (int row = top; row >= _level.block.pos.row - 1; --row) {
            needWall({column - 1, row}, "beside " + name(row));
            needWall({column + 1, row}, "beside " + name(row));
        }
        return ok;
    }

    // Works in stages: each digit once, no gaps up to the highest, each in its place, and enough
    // of them for the rules. Duplicates or gaps end the check before places are compared.
    bool CheckMultipliers() {
        if (_multipliers.empty()) {
            GridError("no multiplier tiles '1' to '9' beyond the finish block");
            return false;
        }
        bool ok = true;
        // Indexed by the digit itself, so slot 0 stays unused.
        std::vector<GridPos> byValue(10, GridPos{-1, -1});
        std::vector<bool> seen(10, false);
        int highest = 0;
        for (const auto& [value, pos] : _multipliers) {
            highest = std::max(highest, value);
            if (seen[static_cast<std::size_t>(value)]) {
                // The first tile found keeps the slot, and later ones are reported against it.
                CellError(pos, fmt::format("multiplier '{}' appears twice (first at {})", value,
                                           Where(byValue[static_cast<std::size_t>(value)])));
                ok = false;
                continue;
            }
            seen[static_cast<std::size_t>(value)] = true;
            byValue[static_cast<std::size_t>(value)] = pos;
        }
        // The highest digit present sets the range: with '1', '2' and '4', the '3' is reported
        // missing.
        for (int value = 1; value <= highest; ++value)
            if (!seen[static_cast<std::size_t>(value)]) {
                GridError(
                    fmt::format("multiplier '{}' is missing (the multipliers run from '1' to '{}')", value, highest));
                ok = false;
            }
        // Past this point every slot from 1 to highest holds a real position, not the (-1, -1)
        // filler, which CellError could not place.
        if (!ok) return false;
        for (int value = 1; value <= highest; ++value) {
            // With 'B' at row 5, '1' belongs at row 6 and '3' at row 8, in the block's column.
            GridPos expected{_level.block.pos.column, _level.block.pos.row + value};
            GridPos actual = byValue[static_cast<std::size_t>(value)];
            if (actual != expected) {
                std::string previous = value == 1 ? "the finish block 'B'" : fmt::format("multiplier '{}'", value - 1);
                CellError(actual, fmt::format("multiplier '{}' must lie directly beyond {} along +z (the tile above it)",
                                              value, previous));
                ok = false;
            }
            // Added in order of value, even when misplaced, so that element i stays multiplier i +
            // 1.
            _level.multipliers.push_back(actual);
        }
        // More tiles than the rules ask for are accepted. If the rules ask for 5 and the tiles end
        // at '3', the error is placed on the '3'.
        if (highest < _rules.multiplierTiles) {
            CellError(byValue[static_cast<std::size_t>(highest)],
                      fmt::format("{}, but maxMult {} can award multiplier {}: the tiles must run to '{}'",
                                  Plural(static_cast<std::size_t>(highest), "multiplier tile", "multiplier tiles"),
                                  _rules.maxMult, _rules.multiplierTiles, _rules.multiplierTiles));
            ok = false;
        }
        return ok;
    }

    // Every floor tile must meet a wall in each direction before the grid (or its tiles) ends. A
    // slide leaves the grid exactly where a tile that is no wall has no tile beyond it, so one
    // error per such tile and direction reports an open side where it is open. Tiles are in
    // reading order, so the errors are too.
    bool CheckSlidesStayOnGrid() {
        // At gives a space both outside the grid and for a gap within it, so one test covers both.
        // A floor tile open on two sides gives two errors.
        bool ok = true;
        for (const auto& tile : _level.tiles) {
            if (tile.isBlock) continue;
            for (SlideDirection direction : kSlideDirections)
                if (_level.At(Step(tile.pos, direction)) == ' ') {
                    CellError(tile.pos, fmt::format("a slide towards {} leaves the grid here without meeting a wall '#'",
                                                    NameOf(direction)));
                    ok = false;
                }
        }
        return ok;
    }

    // Needs a single player and a sound finish, since the search starts from one and tests against
    // the other; the caller makes sure of both.
    void CheckReachable() {
        if (!AnalyseReachability(_level).finishReached)
            CellError(_level.player,
                      "the finish cannot be reached: no series of swipes from 'P' slides along +z through the finish "
                      "line into 'B'");
    }

    const std::vector<GridPos>& FoodTiles() const { return _foodTiles; }
    const std::vector<GridPos>& EnemyTiles() const { return _enemyTiles; }

private:
    const JsonDocument& _doc;
    std::vector<DataError>& _errors;
    LevelData& _level;
    const LevelRules& _rules;
    std::vector<GridPos> _players, _foodTiles, _enemyTiles, _blocks;
    std::vector<std::pair<int, GridPos>> _multipliers;
    mutable std::map<std::size_t, std::vector<std::size_t>> _charOffsets;  // by grid row, see CharPosition
};

// "player" and "block": { "health": n }, or the bare number.
void ReadHealth(ObjectReader& root, std::string_view key, std::int32_t& out, bool required) {
    // An absent optional key leaves out as the caller set it, which for the block is the default
    // of 1.
    if (!root.Has(key)) {
        if (required) root.Take(key, true);
        return;
    }
    const nlohmann::json* value = root.Take(key, false);
    // So "player": 20 and "player": { "health": 20 } give the same result. The range is left to
    // the caller to check.
    if (value->is_number()) {
        root.Read(key, out);
        return;
    }
    if (!value->is_object()) {
        root.Error(key, "expected { \"health\": hit points }");
        return;
    }
    ObjectReader object(root.Document(), root.Errors(), *value, root.PointerOf(key), root.PathOf(key));
    object.Read("health", out);
    object.Finish();
}

// Reports the list's length against the grid, for example "2 entries for 3 'f' tiles".
void CheckCount(ObjectReader& root, std::string_view key, std::size_t entries, std::size_t tiles, char symbol) {
    if (entries == tiles) return;
    root.Error(key, fmt::format("{} for {}", Plural(entries, "entry", "entries"),
                                Plural(tiles, fmt::format("'{}' tile", symbol), fmt::format("'{}' tiles", symbol))));
}

// Points at the offending entry instead of the whole list. Zero is allowed here, unlike for the
// player and the block.
void CheckHitPoints(ObjectReader& root, std::string_view key, const std::vector<std::int32_t>& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] < 0 || values[i] > limits::kMaxHitPoints)
            root.ErrorAtPointer(JsonDocument::Child(root.PointerOf(key), i), ObjectReader::IndexPath(key, i),
                                values[i] < 0 ? std::string("hit points must not be negative")
                                              : fmt::format("hit points must be at most {}", limits::kMaxHitPoints),
                                true);
}

}  // namespace

// Rounds down, so a maxMult of 2.9 asks for 2 tiles, and anything below 1 still asks for 1. NaN
// passes through clamp and floor unchanged, hence the separate test before the cast. The unrounded
// maxMult is kept for messages.
LevelRules LevelRules::From(const CoreConfig& core) {
    LevelRules rules;
    rules.maxMult = core.maxMult;
    // maxMult is checked on load, but an unchecked value must not overflow the cast either.
    const float tiles = std::floor(std::clamp(core.maxMult, 1.0f, limits::kMultiplierCeiling - 1.0f));
    rules.multiplierTiles = std::isnan(tiles) ? 1 : static_cast<int>(tiles);
    return rules;
}

std::optional<LevelData> TryParseLevelText(std::string text, const std::string& file, std::vector<DataError>& errors,
                                           const LevelRules& rules) {
    // The list may already hold errors from other levels, so success is judged by whether it has
    // grown, not by whether it is empty.
    std::size_t before = errors.size();
    auto doc = JsonDocument::Parse(std::move(text), file, errors);
    if (!doc) return std::nullopt;
    doc->PointAtKeys();

    LevelData level;
    level.source = file;
    ObjectReader root(*doc, errors);
    if (!root.IsObject()) return std::nullopt;

    std::vector<std::string> rows;
    std::vector<std::int32_t> food, enemies;
    root.Read("grid", rows);
    std::size_t beforePlayer = errors.size();
    ReadHealth(root, "player", level.playerHealth, true);
    // Playerhealth starts at 0, which would fail the minimum below. The flag keeps a missing or
    // unreadable value from being reported a second time as too low.
    bool playerRead = errors.size() == beforePlayer && root.Has("player");
    root.Read("food", food);
    root.Read("enemies", enemies);
    ReadHealth(root, "block", level.blockHealth, false);
    root.Read("showTutorial", level.showTutorial, false);
    root.Finish();

    if (playerRead && level.playerHealth < 1) root.Error("player", "the player's health must be at least 1");
    if (level.playerHealth > limits::kMaxHitPoints)
        root.Error("player", fmt::format("the player's health must be at most {}", limits::kMaxHitPoints));
    // Needs no such flag, because blockHealth starts at 1 and passes when nothing was read.
    if (level.blockHealth < 1) root.Error("block", "the block's health must be at least 1");
    if (level.blockHealth > limits::kMaxHitPoints)
        root.Error("block", fmt::format("the block's health must be at most {}", limits::kMaxHitPoints));
    CheckHitPoints(root, "food", food);
    CheckHitPoints(root, "enemies", enemies);

    // The grid is examined only if the key holds an array.
    if (root.Peek("grid") && root.Peek("grid")->is_array()) {
        GridChecker grid(*doc, errors, level, rules);
        bool symbolsKnown = grid.ReadSymbols(rows);
        // Both stay 0 for an empty or oversized grid, and the width is 0 when every row is empty.
        // The remaining checks would then only add errors that follow from the first.
        if (level.height > 0 && level.width > 0) {
            bool playerOk = grid.CheckPlayer();
            // Counts are compared only when the list is present in the file.
            if (root.Has("food")) CheckCount(root, "food", food.size(), grid.FoodTiles().size(), 'f');
            if (root.Has("enemies")) CheckCount(root, "enemies", enemies.size(), grid.EnemyTiles().size(), 'e');
            // Results go into separate flags, not one && chain, so that a failed check does not
            // stop the next from reporting.
            bool finishOk = grid.CheckFinish();
            bool slidesOk = grid.CheckSlidesStayOnGrid();
            // The search runs only on a grid that passed the other checks; on a broken one,
            // "cannot be reached" could be a mere consequence of an error already listed.
            if (symbolsKnown && playerOk && finishOk && slidesOk) grid.CheckReachable();

            // Bounded by both lengths, since a mismatch is recorded as an error without stopping
            // the parse.
            for (std::size_t i = 0; i < grid.FoodTiles().size() && i < food.size(); ++i)
                level.foods.push_back({grid.FoodTiles()[i], food[i]});
            for (std::size_t i = 0; i < grid.EnemyTiles().size() && i < enemies.size(); ++i)
                level.enemies.push_back({grid.EnemyTiles()[i], enemies[i]});
            level.block.health = level.blockHealth;
        }
    }
    // Any error added since the start refuses the level, including those from keys that have
    // nothing to do with the grid.
    if (errors.size() != before) return std::nullopt;
    return level;
}

std::optional<LevelData> TryParseLevelFile(const std::filesystem::path& path, std::string file,
                                           std::vector<DataError>& errors, const LevelRules& rules) {
    // The generic form uses forward slashes, so messages name the file the same way on every
    // platform.
    if (file.empty()) file = path.generic_string();
    auto text = JsonDocument::ReadFile(path);
    if (!text) {
        // Line and column are 0 because there is no text to point into.
        errors.push_back({std::move(file), 0, 0, "", "cannot be read"});
        return std::nullopt;
    }
    return TryParseLevelText(std::move(*text), file, errors, rules);
}

LevelData ParseLevelText(std::string text, const std::string& file, const LevelRules& rules) {
    std::vector<DataError> errors;
    auto level = TryParseLevelText(std::move(text), file, errors, rules);
    // The exception takes over the whole list, so the caller sees every problem found and not just
    // the first.
    if (!level) throw DataLoadError(std::move(errors));
    return std::move(*level);
}

LevelData ParseLevelFile(const std::filesystem::path& path, std::string file, const LevelRules& rules) {
    std::vector<DataError> errors;
    auto level = TryParseLevelFile(path, std::move(file), errors, rules);
    // An unreadable file ends up here as well, as a list with that single error.
    if (!level) throw DataLoadError(std::move(errors));
    return std::move(*level);
}

}  // namespace kelvane::hypercasual
