#include <gtest/gtest.h>

#include <memory>

#include "platform/Log.h"
#include "platform/store/JournaledStorage.h"

using namespace platform::prefs;

namespace {

// The process stops in the middle of a raw storage call.
struct Crash {};

// A map shared by several "runs" of the storage, which can crash after a number of raw changes.
class CrashingStorage final : public RawStorage {
public:
    CrashingStorage(std::shared_ptr<MapStorage> map, int changesBeforeCrash)
        : _map(std::move(map)), _left(changesBeforeCrash) {}
    std::optional<std::string> Read(std::string_view key) const override { return _map->Read(key); }
    bool Write(std::string_view key, std::string_view value) override {
        Step();
        return _map->Write(key, value);
    }
    void Remove(std::string_view key) override {
        Step();
        _map->Remove(key);
    }
    void RemoveWithPrefix(std::string_view prefix) override {
        Step();
        _map->RemoveWithPrefix(prefix);
    }

private:
    void Step() {
        if (_left-- == 0) throw Crash{};
    }
    std::shared_ptr<MapStorage> _map;
    int _left;
};

JournaledStorage Open(const std::shared_ptr<MapStorage>& map, int changesBeforeCrash = -1) {
    return JournaledStorage(std::make_unique<CrashingStorage>(map, changesBeforeCrash), "hc");
}

}  // namespace

TEST(JournaledStorage, WritesOfATransactionWaitUntilItCommitsAndReadsSeeThem) {
    auto map = std::make_shared<MapStorage>();
    auto storage = Open(map);
    storage.Set("Money", "i:500");
    storage.Set("Sound", "i:1");
    EXPECT_EQ(map->values.at("hc/Money"), "i:500");  // outside a transaction: at once

    for (bool commit : {false, true}) {
        storage.Begin();
        storage.Set("Money", "i:250");
        storage.Remove("Sound");
        storage.Set("SkinItemsData", "s:[true]");
        EXPECT_EQ(storage.Get("Money"), "i:250");
        EXPECT_EQ(storage.Get("Sound"), std::nullopt);
        EXPECT_EQ(map->values.at("hc/Money"), "i:500");
        EXPECT_TRUE(storage.End(commit));
        EXPECT_EQ(storage.Get("Money"), commit ? "i:250" : "i:500");
        EXPECT_EQ(storage.Get("Sound").has_value(), !commit);
        EXPECT_EQ(storage.Get("SkinItemsData").has_value(), commit);
    }
    EXPECT_FALSE(map->values.count("hc#journal"));

    // Removing everything inside a transaction hides the old values, then the new ones land.
    storage.Begin();
    storage.RemoveAll();
    EXPECT_EQ(storage.Get("Money"), std::nullopt);
    storage.Set("Money", "i:0");
    storage.End(true);
    EXPECT_EQ(map->values, (std::map<std::string, std::string, std::less<>>{{"hc/Money", "i:0"}}));
}

// Whatever raw change the process dies at, the next start finds the purchase whole or not at all.
TEST(JournaledStorage, ACommitCutOffAnywhereIsFoundWholeOrNotAtAll) {
    for (int crashAt = 0;; ++crashAt) {
        SCOPED_TRACE(crashAt);
        auto map = std::make_shared<MapStorage>();
        Open(map).Set("Money", "i:500");
        bool crashed = false;
        try {
            auto storage = Open(map, crashAt);
            storage.Begin();
            storage.Set("Money", "i:250");
            storage.Set("SkinItemsData", "s:[true]");
            storage.Remove("Stale");
            storage.End(true);
        } catch (const Crash&) {
            crashed = true;
        }
        auto next = Open(map);
        const bool landed = next.Get("SkinItemsData").has_value();
        EXPECT_EQ(next.Get("Money"), landed ? "i:250" : "i:500");
        EXPECT_EQ(next.recovered(), crashed && landed);
        EXPECT_FALSE(map->values.count("hc#journal"));
        if (!crashed) {
            EXPECT_TRUE(landed);
            break;
        }
    }
}

TEST(JournaledStorage, TheJournalTextRoundTripsAndDamageIsRefused) {
    const std::vector<PendingWrite> writes{{PendingWrite::Kind::Set, "Money", "i:250"},
                                           {PendingWrite::Kind::Set, "a:b", "s:12:x\xd9\x85"},
                                           {PendingWrite::Kind::Remove, "", {}},
                                           {PendingWrite::Kind::RemoveAll, {}, {}}};
    EXPECT_EQ(DecodeJournal(EncodeJournal(writes)), writes);
    EXPECT_EQ(DecodeJournal(""), std::vector<PendingWrite>{});
    for (std::string_view damaged : {"X", "S5:Money", "S5:Money9:i:250", "S:Money", "S-1:a", "R3:ab", "Sx:a1:b"})
        EXPECT_FALSE(DecodeJournal(damaged)) << damaged;

    // A journal that is not ours is dropped with a warning and changes nothing.
    std::vector<std::string> warnings;
    auto sub = platform::Debug::LogMessageReceived().Subscribe(
        [&](const std::string& m, const std::string&, const platform::LogType& t) {
            if (t == platform::LogType::Warning) warnings.push_back(m);
        });
    auto map = std::make_shared<MapStorage>();
    map->values = {{"hc/Money", "i:5"}, {"hc#journal", "S9:Money"}};
    auto storage = Open(map);
    EXPECT_EQ(storage.Get("Money"), "i:5");
    EXPECT_FALSE(map->values.count("hc#journal"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("hc#journal"), std::string::npos);
}

namespace {
// A map whose quota can fill up: while full it refuses every write (removals still free space).
class QuotaStorage final : public RawStorage {
public:
    explicit QuotaStorage(std::shared_ptr<MapStorage> map) : _map(std::move(map)) {}
    std::optional<std::string> Read(std::string_view key) const override { return _map->Read(key); }
    bool Write(std::string_view key, std::string_view value) override { return !full && _map->Write(key, value); }
    void Remove(std::string_view key) override { _map->Remove(key); }
    void RemoveWithPrefix(std::string_view prefix) override { _map->RemoveWithPrefix(prefix); }
    bool full = false;

private:
    std::shared_ptr<MapStorage> _map;
};
}  // namespace

TEST(JournaledStorage, WritesTheFullStorageRefusedWaitInOrderAndLandWhenSpaceReturns) {
    auto map = std::make_shared<MapStorage>();
    auto quota = std::make_unique<QuotaStorage>(map);
    auto& raw = *quota;
    JournaledStorage storage(std::move(quota), "hc");
    storage.Set("Money", "i:500");
    storage.Set("Sound", "i:1");

    raw.full = true;
    EXPECT_FALSE(storage.Set("Money", "i:450"));
    EXPECT_FALSE(storage.Remove("Sound"));  // a removal queues behind the refused write
    storage.Begin();
    storage.Set("Money", "i:250");
    storage.Set("SkinItemsData", "s:[true]");
    EXPECT_FALSE(storage.End(true));  // a refused transaction lands nothing and does not wait
    EXPECT_FALSE(storage.Retry());
    // Reads see what the game wrote; the storage keeps the last state it took.
    EXPECT_EQ(storage.Get("Money"), "i:450");
    EXPECT_EQ(storage.Get("Sound"), std::nullopt);
    EXPECT_EQ(storage.Get("SkinItemsData"), std::nullopt);
    EXPECT_EQ(map->values, (std::map<std::string, std::string, std::less<>>{{"hc/Money", "i:500"}, {"hc/Sound", "i:1"}}));
    EXPECT_TRUE(storage.HasWaitingWrites());

    raw.full = false;
    EXPECT_TRUE(storage.Set("SelectedSkinId", "i:1"));
    EXPECT_FALSE(storage.HasWaitingWrites());
    EXPECT_EQ(map->values,
              (std::map<std::string, std::string, std::less<>>{{"hc/Money", "i:450"}, {"hc/SelectedSkinId", "i:1"}}));

    // Removing everything while full drops what waited before it.
    raw.full = true;
    storage.Set("Money", "i:1");
    EXPECT_TRUE(storage.RemoveAll());
    EXPECT_EQ(storage.Get("Money"), std::nullopt);
    EXPECT_TRUE(map->values.empty());
}
