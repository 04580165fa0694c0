/*
 * Turns the members of one JSON object into typed C++ values and appends a located error to a
 * shared list for each value that does not fit. The typed reads go through Take, which notes the
 * key in _read, and then convert the value it returns. Finish compares the object's members with
 * those notes, so it has to come after the last read. Nested readers are built on the same
 * document and error list, and the methods that create them also finish them, while a reader built
 * directly is finished by its owner. A reader holds references to the document, the list and the
 * JSON value, so these must outlive it.
 */
#include "gamedata/config/ObjectReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace kelvane::hypercasual {
namespace {

// The unsigned case must come first, because is_number_integer is also true for unsigned values.
// Read as int64, 18446744073709551615 would turn into -1 and pass the range check. Numbers written
// as 1.0 or 1e3 are stored as floating point and refused. On failure out is left untouched, which
// the reads with a fallback rely on.
bool ToInt32(const nlohmann::json& v, std::int32_t& out) {
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
        out = static_cast<std::int32_t>(u);
        return true;
    }
    if (v.is_number_integer()) {
        auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max()) return false;
        out = static_cast<std::int32_t>(i);
        return true;
    }
    return false;
}

// A number that a float holds; one past its range would overflow the conversion.
bool FitsFloat(const nlohmann::json& v) {
    if (!v.is_number()) return false;
    const double value = v.get<double>();
    return std::isfinite(value) && std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

bool ToFloat(const nlohmann::json& v, float& out) {
    if (!FitsFloat(v)) return false;
    out = static_cast<float>(v.get<double>());
    return true;
}

// Called only after ToFloat has refused v, so a number that gets here can only be out of range.
const char* FloatProblem(const nlohmann::json& v) {
    return v.is_number() ? "is beyond the range of a number here (about -3.4e38 to 3.4e38)" : "expected a number";
}

}  // namespace

ObjectReader::ObjectReader(const JsonDocument& doc, std::vector<DataError>& errors, const nlohmann::json& value,
                           std::string pointer, std::string path)
    : _doc(doc), _errors(errors), _value(value), _pointer(std::move(pointer)), _path(std::move(path)) {
    // The wrong type is reported once, here. Take, Peek, Has and Finish then do nothing for a
    // non-object, so one bad value does not set off a "is missing" error for each key.
    if (!_value.is_object())
        _errors.push_back(_doc.ErrorAt(_pointer, _path, _path.empty() ? "expected a JSON object" : "expected an object"));
}

ObjectReader::ObjectReader(const JsonDocument& doc, std::vector<DataError>& errors)
    : ObjectReader(doc, errors, doc.Root(), "", "") {}

bool ObjectReader::Has(std::string_view key) const { return _value.is_object() && _value.contains(std::string(key)); }

// Since the key is not noted in _read, a member that is only peeked at is still reported by Finish
// as unknown.
const nlohmann::json* ObjectReader::Peek(std::string_view key) const {
    if (!_value.is_object()) return nullptr;
    auto it = _value.find(std::string(key));
    return it == _value.end() ? nullptr : &*it;
}

// For key "id", the root gives "id" and an object at "schemes[2]" gives "schemes[2].id".
std::string ObjectReader::PathOf(std::string_view key) const {
    return _path.empty() ? std::string(key) : _path + "." + std::string(key);
}

std::string ObjectReader::IndexPath(std::string_view path, std::size_t index) {
    return fmt::format("{}[{}]", path, index);
}

void ObjectReader::Error(std::string_view key, std::string message, bool withColumn) {
    _errors.push_back(_doc.ErrorAt(PointerOf(key), PathOf(key), std::move(message), withColumn));
}

void ObjectReader::ErrorAtPointer(std::string_view pointer, std::string path, std::string message, bool withColumn) {
    _errors.push_back(_doc.ErrorAt(pointer, std::move(path), std::move(message), withColumn));
}

const nlohmann::json* ObjectReader::Take(std::string_view key, bool required) {
    if (!_value.is_object()) return nullptr;
    // Noted before the lookup and whatever the value's type, so a member that fails its conversion
    // gets that one error and not "unknown key" as well.
    _read.emplace_back(key);
    auto it = _value.find(std::string(key));
    if (it == _value.end()) {
        if (required) Error(key, "is missing");
        return nullptr;
    }
    return &*it;
}

// After an error out keeps the value the caller gave it. A null from Take needs no message here,
// as Take has already reported it.
void ObjectReader::Read(std::string_view key, std::int32_t& out) {
    if (const auto* v = Take(key, true))
        if (!ToInt32(*v, out)) Error(key, "expected a whole number");
}

void ObjectReader::Read(std::string_view key, std::int32_t& out, std::int32_t fallback) {
    // Set first, so the fallback stands both when the key is absent and when its value is refused;
    // the latter, which includes an explicit null, is still an error.
    out = fallback;
    if (const auto* v = Take(key, false))
        if (!ToInt32(*v, out)) Error(key, "expected a whole number");
}

void ObjectReader::Read(std::string_view key, float& out) {
    if (const auto* v = Take(key, true))
        if (!ToFloat(*v, out)) Error(key, FloatProblem(*v));
}

void ObjectReader::Read(std::string_view key, float& out, float fallback) {
    out = fallback;
    if (const auto* v = Take(key, false))
        if (!ToFloat(*v, out)) Error(key, FloatProblem(*v));
}

void ObjectReader::Read(std::string_view key, bool& out) {
    if (const auto* v = Take(key, true)) {
        if (v->is_boolean())
            out = v->get<bool>();
        else
            Error(key, "expected true or false");
    }
}

void ObjectReader::Read(std::string_view key, bool& out, bool fallback) {
    out = fallback;
    if (const auto* v = Take(key, false)) {
        if (v->is_boolean())
            out = v->get<bool>();
        else
            Error(key, "expected true or false");
    }
}

void ObjectReader::Read(std::string_view key, std::string& out) {
    if (const auto* v = Take(key, true)) {
        if (v->is_string())
            out = v->get<std::string>();
        else
            Error(key, "expected a string");
    }
}

void ObjectReader::ReadOptionalName(std::string_view key, std::string& out) {
    out.clear();
    if (const auto* v = Take(key, false)) {
        if (v->is_string())
            out = v->get<std::string>();
        else if (!v->is_null())
            Error(key, "expected a string or null");
    }
}

void ObjectReader::Read(std::string_view key, glm::vec3& out) {
    const auto* v = Take(key, true);
    if (!v) return;
    // Converted into a local array first, so out changes only when all three parts are good. The
    // size test precedes the indexing because reading past the end of a const array is undefined.
    float xyz[3];
    if (!v->is_array() || v->size() != 3 || !ToFloat((*v)[0], xyz[0]) || !ToFloat((*v)[1], xyz[1]) ||
        !ToFloat((*v)[2], xyz[2])) {
        Error(key, "expected three numbers [x, y, z]");
        return;
    }
    out = {xyz[0], xyz[1], xyz[2]};
}

// T picks the conversion and integers picks the wording, so callers must pass true exactly when T
// is int32.
template <class T>
void ObjectReader::ReadNumberList(std::string_view key, std::vector<T>& out, bool integers) {
    out.clear();
    const auto* v = Take(key, true);
    if (!v) return;
    if (!v->is_array()) {
        Error(key, integers ? "expected a list of whole numbers" : "expected a list of numbers");
        return;
    }
    for (std::size_t i = 0; i < v->size(); ++i) {
        T item{};
        bool ok;
        if constexpr (std::is_same_v<T, std::int32_t>)
            ok = ToInt32((*v)[i], item);
        else
            ok = ToFloat((*v)[i], item);
        if (!ok)
            ErrorAtPointer(JsonDocument::Child(PointerOf(key), i), IndexPath(PathOf(key), i),
                           integers ? "expected a whole number" : FloatProblem((*v)[i]), true);
        // A refused item is stored as zero to keep later items at their own index: [1, "x", 3]
        // gives {1, 0, 3} and an error at index 1.
        out.push_back(item);
    }
}

void ObjectReader::Read(std::string_view key, std::vector<std::int32_t>& out) { ReadNumberList(key, out, true); }
void ObjectReader::Read(std::string_view key, std::vector<float>& out) { ReadNumberList(key, out, false); }

void ObjectReader::Read(std::string_view key, std::vector<std::string>& out) {
    out.clear();
    const auto* v = Take(key, true);
    if (!v) return;
    if (!v->is_array()) {
        Error(key, "expected a list of strings");
        return;
    }
    for (std::size_t i = 0; i < v->size(); ++i) {
        if ((*v)[i].is_string())
            out.push_back((*v)[i].get<std::string>());
        else {
            ErrorAtPointer(JsonDocument::Child(PointerOf(key), i), IndexPath(PathOf(key), i), "expected a string", true);
            // The empty string holds the place of the refused element, so the list stays as long
            // as the array.
            out.emplace_back();
        }
    }
}

void ObjectReader::ReadObject(std::string_view key, const std::function<void(ObjectReader&)>& read) {
    const auto* v = Take(key, true);
    if (!v) return;
    ObjectReader child(_doc, _errors, *v, PointerOf(key), PathOf(key));
    if (!child.IsObject()) return;
    read(child);
    // The callback must read every key it accepts before returning and must not call Finish
    // itself, or unknown keys would be reported twice.
    child.Finish();
}

void ObjectReader::ReadObjectList(std::string_view key, const std::function<void(ObjectReader&, std::size_t)>& read) {
    const auto* v = Take(key, true);
    if (!v) return;
    if (!v->is_array()) {
        Error(key, "expected a list of objects");
        return;
    }
    for (std::size_t i = 0; i < v->size(); ++i) {
        ObjectReader child(_doc, _errors, (*v)[i], JsonDocument::Child(PointerOf(key), i), IndexPath(PathOf(key), i));
        // The constructor has already reported this element. The callback never sees its index, so
        // [{}, 5, {}] calls read with 0 and 2; a callback that appends to a list cannot assume its
        // size equals the index.
        if (!child.IsObject()) continue;
        read(child, i);
        child.Finish();
    }
}

void ObjectReader::ReadObjectMap(std::string_view key,
                                 const std::function<void(const std::string&, ObjectReader&)>& read) {
    const auto* v = Take(key, true);
    if (!v) return;
    if (!v->is_object()) {
        Error(key, "expected an object of named entries");
        return;
    }
    // The names here are data, so none is reported as unknown. Child escapes a name such as "a/b"
    // to "a~1b" in the pointer, while the dotted path shows it as written.
    for (const auto& [name, value] : v->items()) {
        ObjectReader child(_doc, _errors, value, JsonDocument::Child(PointerOf(key), name), PathOf(key) + "." + name);
        if (!child.IsObject()) continue;
        read(name, child);
        child.Finish();
    }
}

void ObjectReader::Finish() {
    if (!_value.is_object()) return;
    // Checks only this object's own members; deeper ones are covered by the child readers. Keys
    // that were asked for but are absent do not matter here, since the loop goes over the members
    // present.
    for (const auto& [name, value] : _value.items()) {
        if (std::find(_read.begin(), _read.end(), name) == _read.end())
            _errors.push_back(_doc.ErrorAt(PointerOf(name), PathOf(name), "unknown key"));
    }
}

}  // namespace kelvane::hypercasual
