// The browser-storage backend over a storage area kept in memory: what a page's localStorage
// holds between visits, a full storage and a browser that gives none.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/storage/key_value_store.h"
#include "engine/storage/local_storage_backend.h"
#include "support/log_capture.h"

namespace engine {
namespace {

// An entry's item name is this prefix plus its key, so "Level" is stored as "rollkick:Level". The
// colon is part of it: an item named plain "rollkick" does not match.
constexpr const char* kPrefix = "rollkick:";

// The browser's side: items that outlive the backends made on them (reloads of the page), with
// a size limit and a switch for a browser that gives no storage at all.
struct BrowserItems {
    std::map<std::string, std::string> items;
    // FakeArea::Set compares the total after a write with this limit; a total equal to it still
    // fits, one character more is refused.
    size_t capacity = 1 << 20;  // characters of keys and values together
    bool available = true;
    // Counts accepted Set calls only. Refused writes and removals leave it as it is.
    int writes = 0;

    // Summed afresh from the map on each call, so a test may assign items directly and the size
    // limit still holds.
    size_t Used() const {
        size_t used = 0;
        for (const auto& [key, value] : items)
            used += key.size() + value.size();
        return used;
    }
};

// Keeps only a reference to the browser's items. Each visit gets a new area over the same
// BrowserItems, which is how entries last from one visit to the next; the items must outlive the
// area.
class FakeArea : public StorageArea {
public:
    explicit FakeArea(BrowserItems& browser) : browser_(browser) {}
    bool Available() override { return browser_.available; }
    std::vector<std::string> KeysWithPrefix(std::string_view prefix) override {
        std::vector<std::string> keys;
        // The keys are copied out, in the map's sorted order, so a caller can set or remove items
        // while it walks the list.
        for (const auto& [key, value] : browser_.items) {
            if (key.starts_with(prefix)) keys.push_back(key);
        }
        return keys;
    }
    std::optional<std::string> Get(std::string_view key) override {
        const auto it = browser_.items.find(std::string(key));
        if (it == browser_.items.end()) return std::nullopt;
        return it->second;
    }
    bool Set(std::string_view key, std::string_view value) override {
        if (!browser_.available) return false;
        const auto it = browser_.items.find(std::string(key));
        // Replacing an item frees its old key and value first, so only the difference counts. With
        // "rollkick:_data" (14 characters) holding "first" in quotes (7), the storage uses 21; the
        // quoted "second, longer" takes 16, giving 21 - 21 + 14 + 16 = 30. The old size is part of
        // Used(), so the unsigned subtraction cannot wrap.
        const size_t old = it == browser_.items.end() ? 0 : key.size() + it->second.size();
        if (browser_.Used() - old + key.size() + value.size() > browser_.capacity) return false;
        browser_.items[std::string(key)] = std::string(value);
        ++browser_.writes;
        return true;
    }
    void Remove(std::string_view key) override { browser_.items.erase(std::string(key)); }

private:
    BrowserItems& browser_;
};

class LocalStorageTest : public ::testing::Test {
protected:
    // A store as a page visit makes it.
    std::unique_ptr<KeyValueStore> Visit() {
        // The store owns the backend and the backend owns the area, so dropping the store ends the
        // visit while browser_ stays with the fixture.
        return std::make_unique<KeyValueStore>(
            std::make_unique<LocalStorageBackend>(std::make_unique<FakeArea>(browser_), kPrefix));
    }

    BrowserItems browser_;
    test_support::LogCapture log_;
};

TEST_F(LocalStorageTest, EntriesComeBackOnTheNextVisitAsTheyWere) {
    {
        // The inner scope destroys this store before the next visit, so the values read below can
        // come only from browser_.
        auto store = Visit();
        store->SetInt("Level", 12);
        // The lowest int, written as a subtraction because 2147483648 does not fit an int before
        // the minus is applied.
        store->SetInt("Negative", -2147483647 - 1);
        store->SetString("_data", R"({"money":120,"sound":true})");
        store->SetString("Odd", "quote \" backslash \\ newline \n é");
        store->SetString("Empty", "");
        ASSERT_TRUE(store->Flush());
    }
    EXPECT_EQ(browser_.items.at("rollkick:Level"), "12");
    // Strings are stored as JSON strings, with outer quotes and escapes, and integers as bare
    // digits. That difference carries the type to the next visit.
    EXPECT_EQ(browser_.items.at("rollkick:_data"), R"("{\"money\":120,\"sound\":true}")");

    auto again = Visit();
    EXPECT_EQ(again->GetInt("Level"), 12);
    EXPECT_EQ(again->GetInt("Negative"), -2147483647 - 1);
    EXPECT_EQ(again->GetString("_data"), R"({"money":120,"sound":true})");
    EXPECT_EQ(again->GetString("Odd"), "quote \" backslash \\ newline \n é");
    // An empty string is an entry like any other; HasKey tells it from a missing key, which
    // GetString alone might not.
    EXPECT_TRUE(again->HasKey("Empty"));
    EXPECT_EQ(again->GetInt("Level", -1), 12);
    EXPECT_EQ(again->GetString("Level", "text"), "text");  // an integer stays an integer
    EXPECT_TRUE(log_.messages.empty());
}

TEST_F(LocalStorageTest, OtherItemsOfThePageAreNeitherReadNorTouched) {
    // Three near misses: another prefix, no prefix, and the prefix without its colon.
    browser_.items = {{"other:Level", "3"}, {"Level", "4"}, {"rollkick", "5"}};
    auto store = Visit();
    EXPECT_TRUE(store->Entries().empty());
    store->SetInt("Level", 9);
    // Drops the pending "Level" before it was flushed, so "rollkick:Level" does not appear in the
    // items below, while the page's own "Level" stays.
    store->DeleteAll();
    store->SetInt("Money", 1);
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(
        browser_.items,
        (std::map<std::string, std::string>{
            {"other:Level", "3"}, {"Level", "4"}, {"rollkick", "5"}, {"rollkick:Money", "1"}}));
}

TEST_F(LocalStorageTest, FlushWritesOnlyWhatChangedAndRemovesDeletedKeys) {
    // Put straight into the map, which leaves the write count at 0.
    browser_.items = {{"rollkick:A", "1"}, {"rollkick:B", "\"b\""}, {"rollkick:C", "3"}};
    auto store = Visit();
    store->SetInt("A", 1);  // the same value
    store->SetInt("C", 30);
    store->DeleteKey("B");
    ASSERT_TRUE(store->Flush());
    // "A" has the value it was loaded with and "B" goes through Remove, so the single write is the
    // one for "C".
    EXPECT_EQ(browser_.writes, 1);
    EXPECT_EQ(browser_.items,
              (std::map<std::string, std::string>{{"rollkick:A", "1"}, {"rollkick:C", "30"}}));
}

TEST_F(LocalStorageTest, UnreadableItemsAreMovedAsideBeforeDefaultsReplaceThem) {
    // The bad values are text that is not JSON, an integer too large for a 32-bit int, a fraction
    // and an array. An entry is an integer or a string, so valid JSON alone is not enough.
    browser_.items = {{"rollkick:Good", "7"},
                      {"rollkick:_data", "{not json"},
                      {"rollkick:Big", "4294967296"},
                      {"rollkick:Float", "1.5"},
                      {"rollkick:List", "[1]"}};
    auto store = Visit();
    EXPECT_EQ(store->Entries().size(), 1u);
    EXPECT_EQ(store->GetInt("Good"), 7);
    EXPECT_EQ(log_.Warnings("not read"), 4);
    EXPECT_EQ(log_.Warnings("kept unreadable browser storage item"), 4);
    // All four copies were made, so nothing stands in the way of saving. The test with no room for
    // the copy shows the other outcome.
    EXPECT_EQ(store->trouble(), StoreTrouble::None);

    // Only two of the four bad keys get new values. "Float" and "List" therefore end up with their
    // aside copies alone, under no original name.
    store->SetString("_data", "defaults");
    store->SetInt("Big", 1);
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(browser_.items,
              (std::map<std::string, std::string>{{"rollkick:Good", "7"},
                                                  {"rollkick:_data", "\"defaults\""},
                                                  {"rollkick:_data.unreadable", "{not json"},
                                                  {"rollkick:Big", "1"},
                                                  {"rollkick:Big.unreadable", "4294967296"},
                                                  {"rollkick:Float.unreadable", "1.5"},
                                                  {"rollkick:List.unreadable", "[1]"}}));
}

TEST_F(LocalStorageTest, EarlierAsideCopiesAreNeverOverwrittenNorReadAsEntries) {
    // The first two copy names are taken, so the newly moved text must go to ".unreadable.2". The
    // suffix ".x" is not a number, so that item counts as an ordinary entry.
    browser_.items = {{"rollkick:_data", "second bad"},
                      {"rollkick:_data.unreadable", "first bad"},
                      {"rollkick:_data.unreadable.1", "\"valid, but a copy\""},
                      {"rollkick:Level.unreadable.x", "3"}};  // not a copy's name: an entry
    auto store = Visit();
    EXPECT_EQ(store->Entries().size(), 1u);
    EXPECT_EQ(store->GetInt("Level.unreadable.x"), 3);
    EXPECT_EQ(browser_.items.at("rollkick:_data.unreadable"), "first bad");
    // Its value would parse as a string, so it is the name that keeps it out of the entries.
    EXPECT_EQ(browser_.items.at("rollkick:_data.unreadable.1"), "\"valid, but a copy\"");
    EXPECT_EQ(browser_.items.at("rollkick:_data.unreadable.2"), "second bad");
    EXPECT_FALSE(browser_.items.contains("rollkick:_data"));

    // The next visit finds only the copies: nothing moves again, nothing is lost.
    store->DeleteAll();
    // DeleteAll reached the one entry, "Level.unreadable.x", but not the copies, because they were
    // not loaded as entries.
    ASSERT_TRUE(store->Flush());
    const auto before = browser_.items;
    log_.messages.clear();
    auto again = Visit();
    EXPECT_TRUE(again->Entries().empty());
    EXPECT_EQ(browser_.items, before);
    EXPECT_TRUE(log_.messages.empty());
}

TEST_F(LocalStorageTest, AnUnreadableItemWithNoRoomForItsCopyStaysAndNothingIsSaved) {
    browser_.items = {{"rollkick:_data", "{not json"}};
    // The limit is exactly what the item uses, 14 + 9 = 23 characters, so a copy under a longer
    // name cannot fit beside it.
    browser_.capacity = browser_.Used();
    auto store = Visit();
    EXPECT_EQ(browser_.items.at("rollkick:_data"), "{not json");
    EXPECT_EQ(store->trouble(), StoreTrouble::WriteFailed);

    browser_.capacity = 1 << 20;  // room now, but the item was not kept aside in this run
    store->SetString("_data", "defaults");
    // Writing "defaults" would replace the only remaining text of the unreadable item, so the
    // flush is refused for the rest of this run even with room to spare.
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(browser_.items.at("rollkick:_data"), "{not json");
    EXPECT_EQ(store->GetString("_data"), "defaults");
}

TEST_F(LocalStorageTest, FullStorageKeepsProgressInMemoryAndSavesOnceThereIsRoom) {
    auto store = Visit();
    store->SetString("_data", "first");
    ASSERT_TRUE(store->Flush());
    browser_.capacity = browser_.Used();  // nothing larger fits any more

    store->SetString("_data", "second, longer");
    EXPECT_FALSE(store->Flush());
    store->SetInt("Extra", 1);
    // The longer "_data" is still pending and still too large, so this flush fails as well,
    // without a second warning.
    EXPECT_FALSE(store->Flush());
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_EQ(store->GetString("_data"), "second, longer");
    EXPECT_EQ(log_.Warnings("storage is full"), 1);               // once per run of refusals
    EXPECT_EQ(browser_.items.at("rollkick:_data"), "\"first\"");  // the old value, whole
    EXPECT_EQ(store->trouble(), StoreTrouble::Full);

    browser_.capacity = 1 << 20;
    // Nothing was set since the refusals; the flush retries both pending entries from memory.
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(store->trouble(), StoreTrouble::None);
    EXPECT_EQ(store->firstTrouble(), StoreTrouble::Full);  // still known after the recovery
    auto again = Visit();
    EXPECT_EQ(again->GetString("_data"), "second, longer");
    EXPECT_EQ(again->GetInt("Extra"), 1);
}

TEST_F(LocalStorageTest, NoStorageAtAllMeansOneWarningAndAGameInMemory) {
    browser_.available = false;
    auto store = Visit();
    store->SetInt("Level", 5);
    // Having no storage does not count as a failed flush. The condition is reported through
    // trouble() instead, and the values stay readable in memory.
    EXPECT_TRUE(store->Flush());
    store->SetInt("Level", 6);
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(store->GetInt("Level"), 6);
    EXPECT_EQ(store->trouble(), StoreTrouble::NoStorage);
    EXPECT_TRUE(browser_.items.empty());
    // One message covers the visit and both flushes.
    EXPECT_EQ(log_.messages.size(), 1u);
    EXPECT_EQ(log_.Warnings("no storage"), 1);
}

}  // namespace
}  // namespace engine
