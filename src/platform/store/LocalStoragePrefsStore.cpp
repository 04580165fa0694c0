// The browser store: values in window.localStorage under "<namespace>/<key>" (PrefsValue.h), or in
// a map for an in-memory store and when the page may not use storage (blocked, or no window).
#include "platform/store/PrefsStore.h"

#include <emscripten/emscripten.h>
#include <fmt/format.h>

#include <vector>

#include "platform/Log.h"
#include "platform/store/JournaledStorage.h"
#include "platform/store/PrefsValue.h"

// localStorage may be missing (Node, workers) or throw on every access (storage blocked).
EM_JS(int, hc_storage_available, (), {
    try {
        if (typeof localStorage == = "undefined" || localStorage == = null) return 0;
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
        return value == = null ? -1 : lengthBytesUTF8(value);
    } catch (e) {
        return -1;
    }
});

EM_JS(void, hc_storage_read, (const char* key, char* out, int size), {
    try {
        var value = localStorage.getItem(UTF8ToString(key));
        stringToUTF8(value == = null ? "" : value, out, size);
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
            if (key != = null && key.lastIndexOf(start, 0) == = 0) doomed.push(key);
        }
        doomed.forEach(function(key) { localStorage.removeItem(key); });
    } catch (e) {
    }
});

namespace platform {
namespace {

constexpr const char* kLogPrefix = "[Store]";

// window.localStorage; every call is synchronous.
class LocalStorage final : public prefs::RawStorage {
public:
    std::optional<std::string> Read(std::string_view key) const override {
        const std::string k(key);
        int length = hc_storage_length(k.c_str());
        if (length < 0) return std::nullopt;
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
        hc_storage_read(k.c_str(), buffer.data(), length + 1);
        return std::string(buffer.data());
    }
    bool Write(std::string_view key, std::string_view value) override {
        return hc_storage_write(std::string(key).c_str(), std::string(value).c_str()) != 0;
    }
    void Remove(std::string_view key) override { hc_storage_remove(std::string(key).c_str()); }
    void RemoveWithPrefix(std::string_view prefix) override { hc_storage_remove_prefix(std::string(prefix).c_str()); }
};

}  // namespace

struct PrefsStore::Impl {
    // In memory until OpenFile finds the browser's storage usable.
    std::unique_ptr<prefs::JournaledStorage> storage =
        std::make_unique<prefs::JournaledStorage>(std::make_unique<prefs::MapStorage>(), "memory");

    bool warnedRefused = false;

    // A write the browser refuses (its quota is full) waits and lands later; one warning until then.
    void Landed(bool landed) {
        if (landed && warnedRefused) Debug::Log(fmt::format("{} saved again", kLogPrefix));
        if (landed || warnedRefused) {
            warnedRefused = !landed;
            return;
        }
        warnedRefused = true;
        Debug::LogWarning(
            fmt::format("{} the browser refused to store progress (its storage is full); the game goes "
                        "on and saves again when it can",
                        kLogPrefix));
    }
    void Write(std::string_view key, std::string encoded) { Landed(storage->Set(key, std::move(encoded))); }

    // The decoded value, or nothing; a damaged value is deleted with a warning.
    std::optional<prefs::StoredValue> Get(std::string_view key) const {
        auto raw = storage->Get(key);
        if (!raw) return std::nullopt;
        auto value = prefs::DecodeValue(*raw);
        if (!value) {
            Debug::LogWarning(fmt::format("{} '{}' holds a damaged value; deleted it", kLogPrefix, key));
            storage->Remove(key);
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
    store->_impl->storage =
        std::make_unique<prefs::JournaledStorage>(std::make_unique<LocalStorage>(), prefs::NamespaceOf(file));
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

void PrefsStore::SetInt(std::string_view key, int value) {
    ++_writes;
    _impl->Write(key, prefs::EncodeInt(value));
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    ++_writes;
    _impl->Write(key, prefs::EncodeString(value));
}

bool PrefsStore::HasKey(std::string_view key) const { return _impl->Get(key).has_value(); }

void PrefsStore::DeleteKey(std::string_view key) {
    ++_writes;
    _impl->Landed(_impl->storage->Remove(key));
}

void PrefsStore::DeleteAll() {
    ++_writes;
    _impl->Landed(_impl->storage->RemoveAll());
}

// Every write is already stored, unless the browser refused some.
void PrefsStore::Save() {
    if (_impl->storage->HasWaitingWrites()) _impl->Landed(_impl->storage->Retry());
}

void PrefsStore::BeginTransaction() { _impl->storage->Begin(); }

bool PrefsStore::FinishTransaction(bool commit) {
    // A commit the browser refuses lands nothing and says so (its caller undoes what it changed).
    const bool landed = _impl->storage->End(commit);
    if (commit && !landed)
        Debug::LogError(
            fmt::format("{} a transaction failed: the browser refused to store it; nothing of it was "
                        "written",
                        kLogPrefix));
    return landed && commit;
}

}  // namespace platform
