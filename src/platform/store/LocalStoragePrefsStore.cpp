// The browser store: values in window.localStorage under "<namespace>/<key>" (PrefsValue.h), or in
// a map for an in-memory store and when the page may not use storage (blocked, or no window).
#include "platform/store/PrefsStore.h"

#include <emscripten/emscripten.h>
#include <fmt/format.h>

#include <map>
#include <vector>

#include "platform/Log.h"
#include "platform/store/PrefsValue.h"

// localStorage may be missing (Node, workers) or throw on every access (storage blocked).
EM_JS(int, hc_storage_available, (), {
    try {
        if (typeof localStorage === "undefined" || localStorage === null) return 0;
        var probe = "__hc_storage_probe__";
        localStorage.setItem(probe, "1");
        localStorage.removeItem(probe);
        return 1;
    } catch (e) {
        return 0;
    }
});

// The UTF-8 length of the value under `key`, or -1 when there is none.
EM_JS(int, hc_storage_length, (const char* key), {
    try {
        var value = localStorage.getItem(UTF8ToString(key));
        return value === null ? -1 : lengthBytesUTF8(value);
    } catch (e) {
        return -1;
    }
});

EM_JS(void, hc_storage_read, (const char* key, char* out, int size), {
    try {
        var value = localStorage.getItem(UTF8ToString(key));
        stringToUTF8(value === null ? "" : value, out, size);
    } catch (e) {
        if (size > 0) HEAPU8[out] = 0;
    }
});

// 1 when stored; 0 when the browser refused (quota, storage blocked since the start).
EM_JS(int, hc_storage_write, (const char* key, const char* value), {
    try {
        localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, hc_storage_remove, (const char* key), {
    try {
        localStorage.removeItem(UTF8ToString(key));
    } catch (e) {
    }
});

EM_JS(void, hc_storage_remove_prefix, (const char* prefix), {
    try {
        var start = UTF8ToString(prefix);
        var doomed = [];
        for (var i = 0; i < localStorage.length; ++i) {
            var key = localStorage.key(i);
            if (key !== null && key.lastIndexOf(start, 0) === 0) doomed.push(key);
        }
        doomed.forEach(function(key) { localStorage.removeItem(key); });
    } catch (e) {
    }
});

namespace platform {
namespace {

constexpr const char* kLogPrefix = "[Store]";

}  // namespace

struct PrefsStore::Impl {
    std::string ns;
    bool local = false;                       // localStorage, else `memory`
    mutable std::map<std::string, std::string, std::less<>> memory;  // key -> encoded value

    std::optional<std::string> Read(std::string_view key) const {
        if (!local) {
            auto it = memory.find(key);
            if (it == memory.end()) return std::nullopt;
            return it->second;
        }
        std::string storageKey = prefs::StorageKey(ns, key);
        int length = hc_storage_length(storageKey.c_str());
        if (length < 0) return std::nullopt;
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
        hc_storage_read(storageKey.c_str(), buffer.data(), length + 1);
        return std::string(buffer.data());
    }

    void Write(std::string_view key, const std::string& encoded) {
        if (!local) {
            memory.insert_or_assign(std::string(key), encoded);
            return;
        }
        std::string storageKey = prefs::StorageKey(ns, key);
        if (!hc_storage_write(storageKey.c_str(), encoded.c_str()))
            Debug::LogError(fmt::format("{} writing '{}' failed: the browser refused to store it", kLogPrefix, key));
    }

    void Remove(std::string_view key) const {
        if (!local) {
            if (auto it = memory.find(key); it != memory.end()) memory.erase(it);
            return;
        }
        hc_storage_remove(prefs::StorageKey(ns, key).c_str());
    }

    // The decoded value, or nothing; a damaged value is deleted with a warning.
    std::optional<prefs::StoredValue> Get(std::string_view key) const {
        auto raw = Read(key);
        if (!raw) return std::nullopt;
        auto value = prefs::DecodeValue(*raw);
        if (!value) {
            Debug::LogWarning(fmt::format("{} '{}' holds a damaged value; deleted it", kLogPrefix, key));
            Remove(key);
        }
        return value;
    }
};

PrefsStore::PrefsStore() : _impl(std::make_unique<Impl>()) {}
PrefsStore::~PrefsStore() = default;

std::unique_ptr<PrefsStore> PrefsStore::InMemory() { return std::unique_ptr<PrefsStore>(new PrefsStore()); }

std::unique_ptr<PrefsStore> PrefsStore::OpenFile(const std::filesystem::path& file) {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    if (!hc_storage_available()) {
        Debug::LogWarning("storage unavailable: progress is kept for this visit only");
        return store;
    }
    store->_impl->ns = prefs::NamespaceOf(file);
    store->_impl->local = true;
    store->_path = file;
    return store;
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    auto value = _impl->Get(key);
    return value && value->kind == prefs::StoredValue::Kind::Int ? value->intValue : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto value = _impl->Get(key);
    return value && value->kind == prefs::StoredValue::Kind::String ? value->text : std::string(defaultValue);
}

void PrefsStore::SetInt(std::string_view key, int value) { _impl->Write(key, prefs::EncodeInt(value)); }

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    _impl->Write(key, prefs::EncodeString(value));
}

bool PrefsStore::HasKey(std::string_view key) const { return _impl->Get(key).has_value(); }

void PrefsStore::DeleteKey(std::string_view key) { _impl->Remove(key); }

void PrefsStore::DeleteAll() {
    if (!_impl->local) _impl->memory.clear();
    else hc_storage_remove_prefix(prefs::KeyPrefix(_impl->ns).c_str());
}

// Every write is already stored.
void PrefsStore::Save() {}

}  // namespace platform
