/*
 * Keeps a namespaced key-value store over a raw string storage and makes groups of writes
 * recoverable through a journal. Set, Remove and RemoveAll all become a PendingWrite handed to
 * Write, which gathers it in the open transaction or queues it in _waiting. Retry is the one way
 * from that queue to the raw storage, and End feeds a committed transaction into the same queue.
 * Get looks through these layers from newest to oldest.
 */
#include "platform/store/JournaledStorage.h"

#include <charconv>

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/store/PrefsValue.h"

namespace platform::prefs {

namespace {
constexpr const char* kLogPrefix = "[Store]";

// The length prefix lets a field hold any bytes, even ':' or a tag letter: "hp" becomes "2:hp".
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
    // The digits must fill the whole span up to the colon, so "2x:" is refused, as is a number too
    // large for size_t.
    if (ec != std::errc() || end != text.data() + colon) return std::nullopt;
    // Compared with the bytes left rather than by adding to `colon`, which a huge length could
    // overflow. In "5:ab" two bytes are left, so 5 is refused.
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

// Keys are sorted, so those sharing a prefix stand together from lower_bound on, and the loop can
// stop at the first that differs. An empty prefix matches all keys.
void MapStorage::RemoveWithPrefix(std::string_view prefix) {
    for (auto it = values.lower_bound(prefix); it != values.end() && it->first.compare(0, prefix.size(), prefix) == 0;)
        it = values.erase(it);
}

// ---- the journal's text ------------------------------------------------------------------------

std::string EncodeJournal(const std::vector<PendingWrite>& writes) {
    // Setting "hp" to "10" and then removing it gives "S2:hp2:10R2:hp". The order of the writes is
    // kept, because replay depends on it.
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
            case PendingWrite::Kind::RemoveAll: out += 'A'; break;
        }
    }
    return out;
}

// All or nothing: one bad tag or field refuses the whole text, so a caller never gets a partial
// list. Empty text is valid and gives an empty list.
std::optional<std::vector<PendingWrite>> DecodeJournal(std::string_view text) {
    std::vector<PendingWrite> writes;
    std::size_t at = 0;
    while (at < text.size()) {
        PendingWrite w;
        const char tag = text[at++];
        if (tag == 'A') {
            w.kind = PendingWrite::Kind::RemoveAll;
        } else if (tag == 'S' || tag == 'R') {
            // ReadField moves `at` past what it read. For "S2:hp2:10" it goes from 1 to 5 after
            // the key and to 9, the end, after the value.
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
    // Apply stands first in the expression so that it still runs after an earlier write was
    // refused; the other way round, && would skip the rest.
    for (const PendingWrite& w : *writes) applied = Apply(w) && applied;
    if (applied) _raw->Remove(JournalKey());
    _recovered = true;
    Debug::LogWarning(
        fmt::format("{} completed {} writes of a transaction that was cut off", kLogPrefix, writes->size()));
}

std::string JournaledStorage::JournalKey() const { return _ns + "#journal"; }

// The first layer that knows the key decides. An overlay entry holding nothing means removed and
// ends the search, so an older value can't show through.
std::optional<std::string> JournaledStorage::Get(std::string_view key) const {
    if (_inTransaction) {
        if (auto it = _overlay.find(key); it != _overlay.end()) return it->second;
        // After a RemoveAll in this transaction, only keys written since then exist, and those
        // were found in the overlay.
        if (_clearedInTransaction) return std::nullopt;
    }
    // Newest first: with a=1 and then a=2 waiting, the read gives 2. A RemoveAll hides whatever
    // was queued before it and the raw storage too.
    for (auto it = _waiting.rbegin(); it != _waiting.rend(); ++it) {
        if (it->kind == PendingWrite::Kind::RemoveAll) return std::nullopt;
        if (it->key == key) return it->kind == PendingWrite::Kind::Set ? std::optional(it->value) : std::nullopt;
    }
    return _raw->Read(StorageKey(_ns, key));
}

bool JournaledStorage::Write(PendingWrite write) {
    if (_inTransaction) {
        if (write.kind == PendingWrite::Kind::RemoveAll) {
            _overlay.clear();
            _clearedInTransaction = true;
        } else {
            // The overlay keeps just the latest state per key for reads, while _pending keeps each
            // write in order for the commit. This must come before the move below, which empties
            // `write`.
            _overlay.insert_or_assign(write.key,
                                      write.kind == PendingWrite::Kind::Set ? std::optional(write.value) : std::nullopt);
        }
        _pending.push_back(std::move(write));
        return true;
    }
    // Behind the writes still waiting, so that none of them lands over a newer value.
    if (write.kind == PendingWrite::Kind::RemoveAll) _waiting.clear();
    // Even a write that can land at once passes through the queue. Alone there, it goes straight
    // to the raw storage; behind another, both go through the journal.
    _waiting.push_back(std::move(write));
    return Retry();
}

bool JournaledStorage::Set(std::string_view key, std::string encoded) {
    return Write({PendingWrite::Kind::Set, std::string(key), std::move(encoded)});
}

bool JournaledStorage::Remove(std::string_view key) { return Write({PendingWrite::Kind::Remove, std::string(key), {}}); }

bool JournaledStorage::RemoveAll() { return Write({PendingWrite::Kind::RemoveAll, {}, {}}); }

// Transactions do not nest: a second Begin discards what the first had gathered.
void JournaledStorage::Begin() {
    _inTransaction = true;
    _pending.clear();
    _overlay.clear();
    _clearedInTransaction = false;
}

bool JournaledStorage::End(bool commit) {
    _inTransaction = false;
    // The transaction's state is taken out and reset before anything lands, so both outcomes leave
    // it closed.
    auto writes = std::move(_pending);
    _pending.clear();
    _overlay.clear();
    _clearedInTransaction = false;
    // An empty commit succeeds without trying the writes that were already waiting.
    if (!commit || writes.empty()) return true;
    // Landed with the writes still waiting; refused, it lands nothing and only those wait on.
    auto waitingBefore = _waiting;
    for (auto& write : writes) {
        // A RemoveAll makes everything queued before it pointless, including earlier writes of
        // this transaction: Set a, RemoveAll, Set b queues only the last two.
        if (write.kind == PendingWrite::Kind::RemoveAll) _waiting.clear();
        _waiting.push_back(std::move(write));
    }
    if (Retry()) return true;
    _waiting = std::move(waitingBefore);
    return false;
}

bool JournaledStorage::Retry() {
    if (_waiting.empty()) return true;
    if (_waiting.size() == 1) {  // one raw write is whole by itself
        if (!Apply(_waiting.front())) return false;
        _waiting.clear();
        return true;
    }
    // The journal must be stored before the first write is applied, so that a cut-off at any later
    // point leaves the full list to replay. If it is refused, no queued write has been applied by
    // this call.
    if (!_raw->Write(JournalKey(), EncodeJournal(_waiting))) return false;
    bool applied = true;
    for (const PendingWrite& w : _waiting) applied = Apply(w) && applied;
    // The journal holds them all: a write the storage refused now is tried again with the next
    // write, or at the next start if the page closes first.
    if (!applied) return false;
    // Dropped only after the last write landed. A cut-off just before this line replays the whole
    // list in order, which ends in the same values.
    _raw->Remove(JournalKey());
    _waiting.clear();
    return true;
}

// Only a Set can report a refusal, since the raw storage's removals return nothing.
bool JournaledStorage::Apply(const PendingWrite& write) {
    switch (write.kind) {
        case PendingWrite::Kind::Set: return _raw->Write(StorageKey(_ns, write.key), write.value);
        case PendingWrite::Kind::Remove: _raw->Remove(StorageKey(_ns, write.key)); return true;
        case PendingWrite::Kind::RemoveAll: _raw->RemoveWithPrefix(KeyPrefix(_ns)); return true;
    }
    return true;
}

}  // namespace platform::prefs
