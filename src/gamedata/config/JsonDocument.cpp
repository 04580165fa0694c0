#include "gamedata/config/JsonDocument.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace kelvane::hypercasual {
namespace {

// Walks text that nlohmann-json has already accepted, recording the offset of every value and of
// every object member's key.
class PositionScanner {
public:
    PositionScanner(const std::string& text, std::unordered_map<std::string, std::size_t>& offsets,
                    std::unordered_map<std::string, std::size_t>& keyOffsets,
                    std::vector<std::pair<std::string, std::size_t>>& duplicates)
        : _text(text), _offsets(offsets), _keyOffsets(keyOffsets), _duplicates(duplicates) {}

    void Run() {
        SkipSpace();
        Value("");
    }

private:
    void SkipSpace() {
        while (_pos < _text.size() && (_text[_pos] == ' ' || _text[_pos] == '\t' || _text[_pos] == '\n' || _text[_pos] == '\r'))
            ++_pos;
    }

    // Reads a string token at _pos and returns its decoded-enough content (escapes kept as written
    // except \" and \\, which is all keys of our files need).
    std::string String() {
        std::string out;
        ++_pos;  // opening quote
        while (_pos < _text.size() && _text[_pos] != '"') {
            if (_text[_pos] == '\\' && _pos + 1 < _text.size()) {
                ++_pos;
                char c = _text[_pos];
                out += (c == '"' || c == '\\' || c == '/') ? c : '?';
            } else {
                out += _text[_pos];
            }
            ++_pos;
        }
        ++_pos;  // closing quote
        return out;
    }

    void Value(const std::string& pointer) {
        _offsets.emplace(pointer, _pos);
        if (_pos >= _text.size()) return;
        char c = _text[_pos];
        if (c == '{') {
            ++_pos;
            std::vector<std::string> seen;
            SkipSpace();
            while (_pos < _text.size() && _text[_pos] != '}') {
                std::size_t keyOffset = _pos;
                std::string key = String();
                if (std::find(seen.begin(), seen.end(), key) != seen.end()) _duplicates.emplace_back(key, keyOffset);
                seen.push_back(key);
                _keyOffsets.emplace(JsonDocument::Child(pointer, key), keyOffset);
                SkipSpace();
                ++_pos;  // ':'
                SkipSpace();
                // A duplicate keeps the first position: nlohmann-json keeps the last value, but
                // the error names the duplicate anyway.
                Value(JsonDocument::Child(pointer, key));
                SkipSpace();
                if (_pos < _text.size() && _text[_pos] == ',') {
                    ++_pos;
                    SkipSpace();
                }
            }
            ++_pos;
        } else if (c == '[') {
            ++_pos;
            std::size_t index = 0;
            SkipSpace();
            while (_pos < _text.size() && _text[_pos] != ']') {
                Value(JsonDocument::Child(pointer, index++));
                SkipSpace();
                if (_pos < _text.size() && _text[_pos] == ',') {
                    ++_pos;
                    SkipSpace();
                }
            }
            ++_pos;
        } else if (c == '"') {
            String();
        } else {
            while (_pos < _text.size() && std::string_view(",]} \t\r\n").find(_text[_pos]) == std::string_view::npos)
                ++_pos;
        }
    }

    const std::string& _text;
    std::unordered_map<std::string, std::size_t>& _offsets;
    std::unordered_map<std::string, std::size_t>& _keyOffsets;
    std::vector<std::pair<std::string, std::size_t>>& _duplicates;
    std::size_t _pos = 0;
};

// "[json.exception.parse_error.101] parse error at line 2, column 5: syntax error ..." -> "syntax error ..."
std::string ParseErrorText(const std::string& what) {
    std::size_t column = what.find("column ");
    if (column != std::string::npos) {
        std::size_t colon = what.find(": ", column);
        if (colon != std::string::npos) return what.substr(colon + 2);
    }
    std::size_t bracket = what.find("] ");
    return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

}  // namespace

std::optional<JsonDocument> JsonDocument::Parse(std::string text, std::string file, std::vector<DataError>& errors) {
    JsonDocument doc;
    doc._file = std::move(file);
    doc._text = std::move(text);
    doc._lineStarts.push_back(0);
    for (std::size_t i = 0; i < doc._text.size(); ++i)
        if (doc._text[i] == '\n') doc._lineStarts.push_back(i + 1);

    try {
        doc._root = nlohmann::json::parse(doc._text);
    } catch (const nlohmann::json::parse_error& e) {
        std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        SourcePosition at = doc.PositionOf(std::min(offset, doc._text.empty() ? 0 : doc._text.size() - 1));
        errors.push_back({doc._file, at.line, at.column, "", ParseErrorText(e.what())});
        return std::nullopt;
    }

    std::vector<std::pair<std::string, std::size_t>> duplicates;
    PositionScanner(doc._text, doc._valueOffsets, doc._keyOffsets, duplicates).Run();
    for (const auto& [key, offset] : duplicates) {
        SourcePosition at = doc.PositionOf(offset);
        errors.push_back({doc._file, at.line, at.column, key, "duplicate key (only one is allowed)"});
    }
    return doc;
}

std::optional<JsonDocument> JsonDocument::Load(const std::filesystem::path& path, std::string file,
                                               std::vector<DataError>& errors) {
    auto text = ReadFile(path);
    if (!text) {
        errors.push_back({std::move(file), 0, 0, "", "cannot be read"});
        return std::nullopt;
    }
    return Parse(std::move(*text), std::move(file), errors);
}

std::optional<std::string> JsonDocument::ReadFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::size_t JsonDocument::ValueOffset(std::string_view pointer) const {
    std::string current(pointer);
    while (true) {
        auto it = _valueOffsets.find(current);
        if (it != _valueOffsets.end()) return it->second;
        if (current.empty()) return 0;
        current.erase(current.rfind('/'));
    }
}

SourcePosition JsonDocument::PositionOf(std::size_t offset) const {
    auto next = std::upper_bound(_lineStarts.begin(), _lineStarts.end(), offset);
    std::size_t lineIndex = static_cast<std::size_t>(next - _lineStarts.begin()) - 1;
    return {static_cast<int>(lineIndex + 1), static_cast<int>(offset - _lineStarts[lineIndex] + 1)};
}

DataError JsonDocument::ErrorAt(std::string_view pointer, std::string key, std::string message, bool withColumn) const {
    if (_keyColumns && !withColumn) {
        auto it = _keyOffsets.find(std::string(pointer));
        SourcePosition at = it != _keyOffsets.end() ? PositionOf(it->second) : ValuePosition(pointer);
        return {_file, at.line, at.column, std::move(key), std::move(message)};
    }
    SourcePosition at = ValuePosition(pointer);
    return {_file, at.line, withColumn ? at.column : 0, std::move(key), std::move(message)};
}

std::string JsonDocument::Child(std::string_view pointer, std::string_view key) {
    std::string out(pointer);
    out += '/';
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string JsonDocument::Child(std::string_view pointer, std::size_t index) {
    return fmt::format("{}/{}", pointer, index);
}

}  // namespace kelvane::hypercasual
