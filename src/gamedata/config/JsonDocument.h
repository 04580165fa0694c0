#pragma once
// A parsed JSON file that remembers where each value stands in its text, so data errors can name
// the line and column. nlohmann-json keeps no positions, so after a successful parse a small
// scanner walks the text once and records the offset of every value by its JSON pointer.
// Duplicate keys (which nlohmann-json silently collapses) are reported as errors, compared as
// decoded ("pl\u0061yer" is "player"). Text nested deeper than kMaxJsonNesting and numbers beyond
// the range of double are refused at their line and column; a UTF-8 byte-order mark is skipped.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "gamedata/config/DataError.h"

namespace kelvane::hypercasual {

// The most arrays and objects that may enclose one another in a data file (ours use a handful).
inline constexpr std::size_t kMaxJsonNesting = 64;

struct SourcePosition {
    int line = 1;    // 1-based
    int column = 1;  // 1-based, in bytes
};

class JsonDocument {
public:
    // Parses text named file in messages. A syntax error, nesting past kMaxJsonNesting or a
    // number out of range appends one error and gives nothing; duplicate keys append an error
    // each but still give the document.
    static std::optional<JsonDocument> Parse(std::string text, std::string file, std::vector<DataError>& errors);
    // Reads and parses a file; an unreadable file appends "cannot be read".
    static std::optional<JsonDocument> Load(const std::filesystem::path& path, std::string file,
                                            std::vector<DataError>& errors);

    // The whole file, or nothing when it cannot be read.
    static std::optional<std::string> ReadFile(const std::filesystem::path& path);

    const nlohmann::json& Root() const { return _root; }
    const std::string& File() const { return _file; }
    const std::string& Text() const { return _text; }

    // Offset of the first character of the value at pointer ("/grid/3"); for a pointer that names
    // nothing, the value of its nearest existing ancestor.
    std::size_t ValueOffset(std::string_view pointer) const;
    SourcePosition ValuePosition(std::string_view pointer) const { return PositionOf(ValueOffset(pointer)); }
    SourcePosition PositionOf(std::size_t offset) const;

    // An error located at the value of pointer; with column only when withColumn.
    DataError ErrorAt(std::string_view pointer, std::string key, std::string message, bool withColumn = false) const;
    // From now on every error has a column: one about a key as a whole (withColumn false) points at
    // the key's name, one about a missing key at the object that lacks it.
    void PointAtKeys() { _keyColumns = true; }

    // "/a/b" + "c" -> "/a/b/c", escaping '~' and '/' as JSON pointers do.
    static std::string Child(std::string_view pointer, std::string_view key);
    static std::string Child(std::string_view pointer, std::size_t index);

private:
    JsonDocument() = default;

    std::string _file;
    std::string _text;
    nlohmann::json _root;
    std::vector<std::size_t> _lineStarts;
    std::unordered_map<std::string, std::size_t> _valueOffsets;
    std::unordered_map<std::string, std::size_t> _keyOffsets;  // of object members, by pointer
    bool _keyColumns = false;
};

}  // namespace kelvane::hypercasual
