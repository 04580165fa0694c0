#pragma once
// Typed, error-collecting reads of JSON objects for the data loaders.
// Each read names its key; a missing required key, a value of the wrong type or a key that no
// read asked for (usually a typo) becomes a DataError at the value's line. Reads never throw, so
// one pass over a file reports every problem in it; the loader refuses the file afterwards.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "gamedata/config/JsonDocument.h"

namespace kelvane::hypercasual {

// The name of one value of an enumeration as it is written in data files.
template <class E>
struct EnumName {
    std::string_view name;
    E value;
};

class ObjectReader {
public:
    // path is the dotted key of this object in messages ("" for the root, "schemes[2]" ...).
    ObjectReader(const JsonDocument& doc, std::vector<DataError>& errors, const nlohmann::json& value,
                 std::string pointer, std::string path);
    // The root object of a document.
    ObjectReader(const JsonDocument& doc, std::vector<DataError>& errors);

    bool IsObject() const { return _value.is_object(); }
    bool Has(std::string_view key) const;
    // The raw value of key without marking it read; null when absent.
    const nlohmann::json* Peek(std::string_view key) const;

    // Required reads: a missing key is an error. Reads with a fallback keep it when the key is absent.
    void Read(std::string_view key, std::int32_t& out);
    void Read(std::string_view key, std::int32_t& out, std::int32_t fallback);
    void Read(std::string_view key, float& out);
    void Read(std::string_view key, float& out, float fallback);
    void Read(std::string_view key, bool& out);
    void Read(std::string_view key, bool& out, bool fallback);
    void Read(std::string_view key, std::string& out);
    void Read(std::string_view key, glm::vec3& out);  // [x, y, z]
    void Read(std::string_view key, std::vector<std::int32_t>& out);
    void Read(std::string_view key, std::vector<float>& out);
    void Read(std::string_view key, std::vector<std::string>& out);
    // A name of the table; absent or null gives "" (for references that may be missing).
    void ReadOptionalName(std::string_view key, std::string& out);

    template <class E, std::size_t N>
    void ReadEnum(std::string_view key, E& out, const EnumName<E> (&names)[N], std::optional<E> fallback = std::nullopt) {
        const nlohmann::json* v = Take(key, !fallback.has_value());
        if (!v) {
            if (fallback) out = *fallback;
            return;
        }
        if (v->is_string()) {
            std::string text = v->get<std::string>();
            for (const auto& entry : names)
                if (entry.name == text) {
                    out = entry.value;
                    return;
                }
        }
        std::string allowed;
        for (const auto& entry : names) allowed += (allowed.empty() ? "\"" : ", \"") + std::string(entry.name) + "\"";
        Error(key, "expected one of " + allowed);
    }

    // A nested object; read is called only when the value is an object.
    void ReadObject(std::string_view key, const std::function<void(ObjectReader&)>& read);
    // An array of objects; read gets each element and its index.
    void ReadObjectList(std::string_view key, const std::function<void(ObjectReader&, std::size_t)>& read);
    // An object whose keys are names and whose values are objects.
    void ReadObjectMap(std::string_view key, const std::function<void(const std::string&, ObjectReader&)>& read);

    // The raw value of key, marked as read; null when absent (with an error when required).
    const nlohmann::json* Take(std::string_view key, bool required);

    // Reports every key no read asked for. Call once after the reads.
    void Finish();

    // An error at key's value (at this object when the key is absent).
    void Error(std::string_view key, std::string message, bool withColumn = false);
    // An error at any pointer of the document.
    void ErrorAtPointer(std::string_view pointer, std::string path, std::string message, bool withColumn = false);

    std::string PathOf(std::string_view key) const;
    std::string PointerOf(std::string_view key) const { return JsonDocument::Child(_pointer, key); }
    static std::string IndexPath(std::string_view path, std::size_t index);

    const JsonDocument& Document() const { return _doc; }
    std::vector<DataError>& Errors() { return _errors; }
    const std::string& Pointer() const { return _pointer; }
    const std::string& Path() const { return _path; }

private:
    template <class T>
    void ReadNumberList(std::string_view key, std::vector<T>& out, bool integers);

    const JsonDocument& _doc;
    std::vector<DataError>& _errors;
    const nlohmann::json& _value;
    std::string _pointer;
    std::string _path;
    std::vector<std::string> _read;
};

}  // namespace kelvane::hypercasual
