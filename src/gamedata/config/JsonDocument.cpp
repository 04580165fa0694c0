/*
 * Parses JSON text and remembers where each value and key stood, so that later checks can name a
 * line and column. Parse lets nlohmann-json build the tree, then PositionScanner walks the same
 * text and fills the document's offset maps, which are keyed by JSON pointer. ValueOffset and
 * ErrorAt look pointers up in those maps, and PositionOf turns an offset into a line and column
 * through the table of line starts. The pointers of the walk and of later lookups must be spelled
 * alike, which is what the two Child functions are for.
 */
#include "gamedata/config/JsonDocument.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unordered_set>

#include <fmt/format.h>

namespace kelvane::hypercasual {
namespace {

// Walks text that nlohmann-json has accepted (or refused only for a number out of range),
// recording the offset of every value and of every object member's key, keys decoded as
// nlohmann-json decodes them. It keeps its own stack instead of recursing, and stops at the first
// container nested deeper than kMaxJsonNesting, so no text can exhaust the call stack.
class PositionScanner {
public:
    struct Finding {
        std::size_t offset = 0;
        std::string path;  // dotted key of the value ("schemes[1].floorColor")
        std::string text;  // the duplicate key or the number as written
    };

    // Keeps references only: the text and both maps must outlive the scanner, and the offsets land
    // directly in the caller's maps.
    PositionScanner(const std::string& text, std::unordered_map<std::string, std::size_t>& offsets,
                    std::unordered_map<std::string, std::size_t>& keyOffsets)
        : _text(text), _offsets(offsets), _keyOffsets(keyOffsets) {}

    // Each pass of the loop either closes the innermost container or reads one member or element
    // of it. For {"a":[5]} the values are recorded as "" at 0, "/a" at 5 and "/a/0" at 6, and the
    // key "/a" at 1.
    void Run() {
        SkipSpace();
        BeginValue();
        // Text past a number out of range was never checked by nlohmann-json: the walk ends there,
        // and wherever it would make no progress.
        for (std::size_t last = std::string::npos; !_frames.empty() && !tooDeep && !overflow && _pos != last;) {
            last = _pos;
            SkipSpace();
            if (_pos >= _text.size()) return;
            Frame& frame = _frames.back();
            if (_text[_pos] == (frame.object ? '}' : ']')) {
                ++_pos;
                // Cuts the pointer and path back to what they were before this container's own key
                // or index was added. This has to come before pop_back, which destroys the frame.
                _pointer.resize(frame.pointerLength);
                _path.resize(frame.pathLength);
                _frames.pop_back();
                continue;
            }
            if (_text[_pos] == ',') {
                ++_pos;
                SkipSpace();
            }
            // Taken before the key or index is appended, so that cutting back to these lengths
            // restores the enclosing container's pointer and path.
            const std::size_t pointerLength = _pointer.size(), pathLength = _path.size();
            if (frame.object) {
                if (_pos >= _text.size() || _text[_pos] != '"') return;  // only in text nlohmann-json refused
                const std::size_t keyOffset = _pos;
                std::string key = String();
                _pointer = JsonDocument::Child(_pointer, key);
                if (!_path.empty()) _path += '.';
                _path += key;
                // A duplicate keeps the first position: nlohmann-json keeps the last value, but
                // the error names the duplicate anyway.
                if (!frame.keys.insert(key).second) duplicates.push_back({keyOffset, _path, key});
                _keyOffsets.emplace(_pointer, keyOffset);
                SkipSpace();
                if (_pos < _text.size() && _text[_pos] == ':') ++_pos;
                SkipSpace();
            } else {
                // The two spellings grow side by side: the path "schemes[1].floorColor" is for
                // messages, the pointer "/schemes/1/floorColor" for lookups.
                _path += fmt::format("[{}]", frame.index);
                _pointer = JsonDocument::Child(_pointer, frame.index++);
            }
            // No container was opened, so the name of this value is dropped at once; otherwise it
            // stays as the prefix for the children until the closing bracket.
            if (!BeginValue()) {
                _pointer.resize(pointerLength);
                _path.resize(pathLength);
            } else {
                // BeginValue has added a frame, which may move the vector's storage, so the
                // reference taken above must not be used from here on.
                _frames.back().pointerLength = pointerLength;
                _frames.back().pathLength = pathLength;
            }
        }
    }

    std::vector<Finding> duplicates;
    std::optional<Finding> tooDeep;   // the first container past the nesting limit
    std::optional<Finding> overflow;  // the first number beyond the range of double

private:
    struct Frame {
        bool object = false;
        std::size_t index = 0;
        std::size_t pointerLength = 0, pathLength = 0;  // of the container's parent, restored at its end
        std::unordered_set<std::string> keys;
    };

    void SkipSpace() {
        while (_pos < _text.size() &&
               (_text[_pos] == ' ' || _text[_pos] == '\t' || _text[_pos] == '\n' || _text[_pos] == '\r'))
            ++_pos;
    }

    // Records the value at _pos under the current pointer; a scalar is read past, a container
    // opened (true).
    bool BeginValue() {
        // The root is recorded under the empty pointer. emplace leaves an existing entry alone, so
        // the first of two duplicate keys keeps its place.
        _offsets.emplace(_pointer, _pos);
        if (_pos >= _text.size()) return false;
        const char c = _text[_pos];
        if (c == '{' || c == '[') {
            // _frames holds the containers open around this one, so exactly kMaxJsonNesting may be
            // open at once and the next is refused.
            if (_frames.size() >= kMaxJsonNesting) {
                tooDeep = Finding{_pos, _path, {}};
                return false;
            }
            ++_pos;
            _frames.emplace_back();
            _frames.back().object = c == '{';
            return true;
        }
        if (c == '"') {
            String();
            return false;
        }
        const std::size_t start = _pos;
        if (c == '-' || (c >= '0' && c <= '9')) {
            while (_pos < _text.size() && std::string_view("0123456789+-.eE").find(_text[_pos]) != std::string_view::npos)
                ++_pos;
            const std::string number = _text.substr(start, _pos - start);
            // strtod sets errno on failure but does not clear it on success. ERANGE can also mean
            // a number too small, hence the test for infinity: 1e400 is an overflow, 1e-400 is
            // not.
            errno = 0;
            const double value = std::strtod(number.c_str(), nullptr);
            if (errno == ERANGE && std::isinf(value)) overflow = Finding{start, _path, number};
            return false;
        }
        while (_pos < _text.size() && std::string_view(",]}: \t\r\n").find(_text[_pos]) == std::string_view::npos) ++_pos;
        return false;
    }

    // Reads four hex digits, so "00e9" gives 233. At a character that is no hex digit it stops
    // there and returns U+FFFD, the replacement character.
    unsigned Hex4() {
        unsigned value = 0;
        for (int i = 0; i < 4; ++i, ++_pos) {
            if (_pos >= _text.size() || !std::isxdigit(static_cast<unsigned char>(_text[_pos]))) return 0xFFFD;
            const char h = _text[_pos];
            // Setting bit 0x20 turns an upper-case letter into lower case, so 'F' and 'f' both
            // give 15.
            value = value * 16 + static_cast<unsigned>(h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
        }
        return value;
    }

    // Picks the length by the size of the code point: U+00E9 needs two bytes, 0xC3 0xA9.
    static void AppendUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Reads the string token at _pos and returns its content with every escape decoded.
    std::string String() {
        std::string out;
        ++_pos;  // opening quote
        while (_pos < _text.size() && _text[_pos] != '"') {
            const char c = _text[_pos++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (_pos >= _text.size()) break;
            switch (const char e = _text[_pos++]) {
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    unsigned cp = Hex4();
                    if (cp >= 0xD800 && cp < 0xDC00 && _text.compare(_pos, 2, "\\u") == 0) {
                        _pos += 2;
                        const unsigned low = Hex4();
                        cp = low >= 0xDC00 && low < 0xE000 ? 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00) : 0xFFFD;
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default: out += e;  // \" \\ \/
            }
        }
        ++_pos;  // closing quote
        return out;
    }

    const std::string& _text;
    std::unordered_map<std::string, std::size_t>& _offsets;
    std::unordered_map<std::string, std::size_t>& _keyOffsets;
    std::vector<Frame> _frames;
    std::string _pointer, _path;
    std::size_t _pos = 0;
};

// A number as written, shortened for messages.
std::string Shortened(const std::string& text) { return text.size() <= 24 ? text : text.substr(0, 21) + "..."; }

// "[json.exception.parse_error.101] parse error at line 2, column 5: syntax error ..." -> "syntax error ..."
std::string ParseErrorText(const std::string& what) {
    std::size_t column = what.find("column ");
    if (column != std::string::npos) {
        std::size_t colon = what.find(": ", column);
        if (colon != std::string::npos) return what.substr(colon + 2);
    }
    // Messages without a position lose only the bracketed exception name.
    std::size_t bracket = what.find("] ");
    return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

}  // namespace

// Returns nothing when the text is refused. Duplicate keys are the exception: they are added to
// errors but the document is still returned, so a caller must look at errors as well as at the
// result.
std::optional<JsonDocument> JsonDocument::Parse(std::string text, std::string file, std::vector<DataError>& errors) {
    JsonDocument doc;
    doc._file = std::move(file);
    doc._text = std::move(text);
    // A UTF-8 byte-order mark (some editors write one) is no part of the data.
    if (doc._text.compare(0, 3, "\xEF\xBB\xBF") == 0) doc._text.erase(0, 3);
    // Built after the byte-order mark is gone, so offsets agree with the text that is parsed. For
    // "a\nbc" the starts are 0 and 2.
    doc._lineStarts.push_back(0);
    for (std::size_t i = 0; i < doc._text.size(); ++i)
        if (doc._text[i] == '\n') doc._lineStarts.push_back(i + 1);

    std::string refusal;  // why nlohmann-json refused text it could read: a number out of range
    try {
        doc._root = nlohmann::json::parse(doc._text);
    } catch (const nlohmann::json::parse_error& e) {
        // The library counts bytes from 1. An error at the end of the input can point past the
        // last byte, so the offset is held to the last one, or to 0 for empty text.
        std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        SourcePosition at = doc.PositionOf(std::min(offset, doc._text.empty() ? 0 : doc._text.size() - 1));
        errors.push_back({doc._file, at.line, at.column, "", ParseErrorText(e.what())});
        return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        // Not final yet: the walk below may find the number at fault and give its position. This
        // handler must follow the one for parse_error, which derives from the same base.
        refusal = ParseErrorText(e.what());
    }

    PositionScanner scanner(doc._text, doc._valueOffsets, doc._keyOffsets);
    scanner.Run();
    auto refuse = [&](const PositionScanner::Finding& at, std::string message) {
        SourcePosition position = doc.PositionOf(at.offset);
        errors.push_back({doc._file, position.line, position.column, at.path, std::move(message)});
    };
    // The walk stops at the first of these two findings, so at most one of them is set.
    if (scanner.tooDeep) {
        refuse(*scanner.tooDeep,
               fmt::format("nested too deep: at most {} arrays and objects may enclose one another", kMaxJsonNesting));
        return std::nullopt;
    }
    if (scanner.overflow) {
        refuse(*scanner.overflow, fmt::format("{} is beyond the range of numbers (about -1.8e308 to 1.8e308)",
                                              Shortened(scanner.overflow->text)));
        return std::nullopt;
    }
    // The walk found no place for the refusal, so it is reported at the start of the file.
    if (!refusal.empty()) {
        errors.push_back({doc._file, 1, 1, "", refusal});
        return std::nullopt;
    }
    for (const auto& duplicate : scanner.duplicates) {
        SourcePosition at = doc.PositionOf(duplicate.offset);
        errors.push_back({doc._file, at.line, at.column, duplicate.path, "duplicate key (only one is allowed)"});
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

// Directories and missing paths give nothing instead of throwing. Binary mode keeps the bytes
// unchanged, so line ends are not translated. An empty file gives an empty string, which Parse
// then refuses.
std::optional<std::string> JsonDocument::ReadFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Falls back to the nearest recorded ancestor: for a missing "/schemes/1/floorColor" it tries
// "/schemes/1", then "/schemes", then the root. A pointer that is not empty must begin with '/',
// since each step cuts at the last one.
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

// withColumn asks for the exact place of the value. Otherwise the column is 0, unless _keyColumns
// is set: then the error points at the key, or at the value when no key is recorded, as for array
// elements.
DataError JsonDocument::ErrorAt(std::string_view pointer, std::string key, std::string message, bool withColumn) const {
    if (_keyColumns && !withColumn) {
        auto it = _keyOffsets.find(std::string(pointer));
        SourcePosition at = it != _keyOffsets.end() ? PositionOf(it->second) : ValuePosition(pointer);
        return {_file, at.line, at.column, std::move(key), std::move(message)};
    }
    SourcePosition at = ValuePosition(pointer);
    return {_file, at.line, withColumn ? at.column : 0, std::move(key), std::move(message)};
}

// Escapes the two characters that have a meaning in a JSON pointer: key "a/b" under "/x" gives
// "/x/a~1b". Without this, a key holding '/' could be mistaken for two levels.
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
