#include "platform/store/JournaledStorage.h"

#include <charconv>

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/store/PrefsValue.h"

namespace platform::prefs {

namespace {
constexpr const char* kLogPrefix = "[Store]";

void AppendField(std::string& out, std::string_view field) {
    out += std::to_string(field.size());
    out += ':';
    out.append(field);
}

// Reads "<length>:<bytes>" at `at`, moving past it.
std::optional<std::string> ReadField(std::string_view text, std::size_t& at) {
    const std::size_t colon = text.find(':', at);
    if (colon == std::string_view::npos || colon == at) return std::nullopt;
    std::size_t length = 0;
    auto [end, ec] = std::from_chars(text.data() + at, text.data() + colon, length);
    if (ec != std::errc() || end != text.data() + colon) return std::nullopt;
    if (length > text.size() - colon - 1) return std::nullopt;
    std::string field(text.substr(colon + 1, length));
    at = colon + 1 + length;
    return field;
}
}  // namespace

// ---- MapStorage --------------------------------------------------------------------------------

std::optional<std::string> MapStorage::Read(std::string_view key) const {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

bool MapStorage::Write(std::string_view key, std::string_view value) {
    values.insert_or_assign(std::string(key), std::string(value));
    return true;
}

void MapStorage::Remove(std::string_view key) {
    if (auto it = values.find(key); it != values.end()) values.erase(it);
}

void MapStorage::RemoveWithPrefix(std::string_view prefix) {
    for (auto it = values.lower_bound(prefix); it != values.end() && it->first.compare(0, prefix.size(), prefix) == 0;)
        it = values.erase(it);
}

// ---- the journal's text ------------------------------------------------------------------------

std::string EncodeJournal(const std::vector<PendingWrite>& writes) {
    std::string out;
    for (const PendingWrite& w : writes) {
        switch (w.kind) {
            case PendingWrite::Kind::Set:
                out += 'S';
                AppendField(out, w.key);
                AppendField(out, w.value);
                break;
            case PendingWrite::Kind::Remove:
                out += 'R';
                AppendField(out, w.key);
                break;
            case PendingWrite::Kind::RemoveAll:
                out += 'A';
                break;
        }
    }
    return out;
}

std::optional<std::vector<PendingWrite>> DecodeJournal(std::string_view text) {
    std::vector<PendingWrite> writes;
    std::size_t at = 0;
    while (at < text.size()) {
        PendingWrite w;
        const char tag = text[at++];
        if (tag == 'A') {
            w.kind = PendingWrite::Kind::RemoveAll;
        } else if (tag == 'S' || tag == 'R') {
            auto key = ReadField(text, at);
            if (!key) return std::nullopt;
            w.key = std::move(*key);
            if (tag == 'S') {
                auto value = ReadField(text, at);
                if (!value) return std::nullopt;
                w.value = std::move(*value);
            } else {
                w.kind = PendingWrite::Kind::Remove;
            }
        } else {
            return std::nullopt;
        }
        writes.push_back(std::move(w));
    }
    return writes;
}

// ---- JournaledStorage --------------------------------------------------------------------------

JournaledStorage::JournaledStorage(std::unique_ptr<RawStorage> raw, std::string ns)
    : _raw(std::move(raw)), _ns(std::move(ns)) {
    const auto journal = _raw->Read(JournalKey());
    if (!journal) return;
    auto writes = DecodeJournal(*journal);
    if (!writes) {
        // Written in one piece, so this is not ours to finish.
        Debug::LogWarning(fmt::format("{} '{}' is not a journal of this store; dropped it", kLogPrefix, JournalKey()));
        _raw->Remove(JournalKey());
        return;
    }
    bool applied = true;
    for (const PendingWrite& w : *writes) applied = Apply(w) && applied;
    if (applied) _raw->Remove(JournalKey());
    _recovered = true;
    Debug::LogWarning(fmt::format("{} completed {} writes of a transaction that was cut off", kLogPrefix, writes->size()));
}

std::string JournaledStorage::JournalKey() const { return _ns + "#journal"; }

std::optional<std::string> JournaledStorage::Get(std::string_view key) const {
    if (_inTransaction) {
        if (auto it = _overlay.find(key); it != _overlay.end()) return it->second;
        if (_clearedInTransaction) return std::nullopt;
    }
    return _raw->Read(StorageKey(_ns, key));
}

bool JournaledStorage::Set(std::string_view key, std::string encoded) {
    if (!_inTransaction) return _raw->Write(StorageKey(_ns, key), encoded);
    _overlay.insert_or_assign(std::string(key), encoded);
    _pending.push_back({PendingWrite::Kind::Set, std::string(key), std::move(encoded)});
    return true;
}

void JournaledStorage::Remove(std::string_view key) {
    if (!_inTransaction) {
        _raw->Remove(StorageKey(_ns, key));
        return;
    }
    _overlay.insert_or_assign(std::string(key), std::nullopt);
    _pending.push_back({PendingWrite::Kind::Remove, std::string(key), {}});
}

void JournaledStorage::RemoveAll() {
    if (!_inTransaction) {
        _raw->RemoveWithPrefix(KeyPrefix(_ns));
        return;
    }
    _overlay.clear();
    _clearedInTransaction = true;
    _pending.push_back({PendingWrite::Kind::RemoveAll, {}, {}});
}

void JournaledStorage::Begin() {
    _inTransaction = true;
    _pending.clear();
    _overlay.clear();
    _clearedInTransaction = false;
}

bool JournaledStorage::End(bool commit) {
    _inTransaction = false;
    auto writes = std::move(_pending);
    _pending.clear();
    _overlay.clear();
    _clearedInTransaction = false;
    if (!commit || writes.empty()) return true;
    if (writes.size() == 1) return Apply(writes.front());  // one raw write is whole by itself
    if (!_raw->Write(JournalKey(), EncodeJournal(writes))) {
        Debug::LogError(fmt::format("{} a transaction of {} writes failed: the browser refused to store it; nothing of it "
                                    "was written",
                                    kLogPrefix, writes.size()));
        return false;
    }
    bool applied = true;
    for (const PendingWrite& w : writes) applied = Apply(w) && applied;
    // A write the storage refused stays in the journal, to be tried again at the next start.
    if (applied) _raw->Remove(JournalKey());
    return true;
}

bool JournaledStorage::Apply(const PendingWrite& write) {
    switch (write.kind) {
        case PendingWrite::Kind::Set:
            if (_raw->Write(StorageKey(_ns, write.key), write.value)) return true;
            Debug::LogError(fmt::format("{} writing '{}' failed: the browser refused to store it", kLogPrefix, write.key));
            return false;
        case PendingWrite::Kind::Remove:
            _raw->Remove(StorageKey(_ns, write.key));
            return true;
        case PendingWrite::Kind::RemoveAll:
            _raw->RemoveWithPrefix(KeyPrefix(_ns));
            return true;
    }
    return true;
}

}  // namespace platform::prefs
