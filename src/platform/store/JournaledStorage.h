#pragma once
// JournaledStorage: the browser store's values over a plain string storage (window.localStorage,
// or a map), with transactions that land whole.
//   Keys are the store's own keys; in the raw storage they live under "<namespace>/<key>" and the
//   values are encoded as PrefsValue.h says.
//   Outside a transaction every write goes straight to the raw storage. A write the storage
//   refuses (its quota is full) waits in memory, reads see it, and it lands with the next write or
//   Retry(); while some wait, every new write queues behind them and they land together (through
//   the journal, like a transaction).
//   Inside one (Begin ... End) writes wait in memory and reads see them. End(true) first stores
//   every waiting write as one journal entry under "<namespace>#journal" -- a single raw write, so
//   it is there whole or not at all -- then applies them one by one and drops the journal. End(false)
//   forgets them. A journal found when the storage is opened belongs to a commit that was cut off
//   (the page closed or crashed in between) and is applied again; applying twice does no harm.
// Main thread only, like the store.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::prefs {

// A string key-value storage.
class RawStorage {
public:
    virtual ~RawStorage() = default;
    virtual std::optional<std::string> Read(std::string_view key) const = 0;
    // False when the storage refused the value (quota, storage blocked).
    virtual bool Write(std::string_view key, std::string_view value) = 0;
    virtual void Remove(std::string_view key) = 0;
    virtual void RemoveWithPrefix(std::string_view prefix) = 0;
};

// Values in memory (a store that cannot use the browser's storage, and tests).
class MapStorage final : public RawStorage {
public:
    std::optional<std::string> Read(std::string_view key) const override;
    bool Write(std::string_view key, std::string_view value) override;
    void Remove(std::string_view key) override;
    void RemoveWithPrefix(std::string_view prefix) override;

    std::map<std::string, std::string, std::less<>> values;
};

// One write of a transaction.
struct PendingWrite {
    enum class Kind { Set, Remove, RemoveAll };
    Kind kind = Kind::Set;
    std::string key;
    std::string value;  // the encoded value of a Set
    bool operator==(const PendingWrite&) const = default;
};

// The journal's text: per write 'S' <key length> ':' key <value length> ':' value, 'R' <key length>
// ':' key, or 'A' (lengths in bytes). Decoding refuses anything else.
std::string EncodeJournal(const std::vector<PendingWrite>& writes);
std::optional<std::vector<PendingWrite>> DecodeJournal(std::string_view text);

class JournaledStorage {
public:
    // Completes a commit that a previous run left unfinished.
    JournaledStorage(std::unique_ptr<RawStorage> raw, std::string ns);

    // The encoded value under `key`: the transaction's writes first, then the refused ones waiting.
    std::optional<std::string> Get(std::string_view key) const;
    // Each returns false when the raw storage refused to land it (and what waited before), which
    // then wait for the next try. Inside a transaction they only join it.
    bool Set(std::string_view key, std::string encoded);
    bool Remove(std::string_view key);
    bool RemoveAll();

    void Begin();
    // Lands the transaction's writes together (commit) or drops them. False when the storage
    // refused them: none of them landed, and they do not wait (the caller undoes the change).
    bool End(bool commit);
    bool InTransaction() const { return _inTransaction; }
    // Tries the waiting writes again; true when none is left.
    bool Retry();
    bool HasWaitingWrites() const { return !_waiting.empty(); }

    // Whether opening completed an interrupted commit.
    bool recovered() const { return _recovered; }
    RawStorage& raw() { return *_raw; }

private:
    bool Write(PendingWrite write);
    bool Apply(const PendingWrite& write);
    std::string JournalKey() const;

    std::unique_ptr<RawStorage> _raw;
    std::string _ns;
    bool _inTransaction = false;
    bool _recovered = false;
    std::vector<PendingWrite> _pending;
    std::vector<PendingWrite> _waiting;  // refused by the raw storage, oldest first
    // The transaction's view: a key's waiting value (nothing = removed), and whether every earlier
    // value is gone (RemoveAll).
    std::map<std::string, std::optional<std::string>, std::less<>> _overlay;
    bool _clearedInTransaction = false;
};

}  // namespace platform::prefs
