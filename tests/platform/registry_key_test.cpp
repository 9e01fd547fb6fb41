// The registry layer on every platform: keys, values, access, discarding. What only the SQLite
// database has (its file, its locks, value order) is tested on Linux; the Windows registry's
// own ways are in registry_key_win32_test.cpp.
#include "tests/support/registry_fixture.h"

#ifndef _WIN32
#include <sqlite3.h>
#include <sys/stat.h>
#endif

#include <algorithm>
#include <chrono>
#include <fstream>

namespace {

using tbx::platform::RegistryAccess;
using tbx::platform::RegistryKey;
using tbx::testing::kTamborixKey;
using tbx::testing::ScopedEnvironment;
using tbx::testing::TemporaryFolder;
using tbx::testing::Values;

class RegistryKeyTest : public tbx::testing::RegistryTest {
  protected:
    // The key the test uses, and another one beside it.
    const char* keyPath() const { return key_.c_str(); }
    const char* otherKey() const { return otherKey_.c_str(); }

    // The values as the registry enumerates them: on Windows in its own order.
    static Values inEnumerationOrder(Values values) {
#ifdef _WIN32
        std::sort(values.begin(), values.end());
#endif
        return values;
    }

  private:
#ifdef _WIN32
    tbx::testing::OwnTestKey own_;
    std::string key_ = own_.path();
#else
    std::string key_ = kTamborixKey;
#endif
    std::string otherKey_ = key_ + "\\Other";
};

TEST_F(RegistryKeyTest, AKeyOpensOnlyOnceCreatedAndCreatingAgainKeepsItsValues) {
    RegistryKey key;
    EXPECT_FALSE(key.open(keyPath(), RegistryAccess::kRead));
    EXPECT_FALSE(key.open(keyPath(), RegistryAccess::kStore));
    EXPECT_FALSE(key.wasLockedOut());
    EXPECT_EQ(valuesOf(keyPath()), std::nullopt); // opening makes nothing
#ifndef _WIN32
    EXPECT_FALSE(std::filesystem::exists(databasePath()));
#endif

    putValues({{"f1", "/kick.wav"}}, keyPath());
#ifndef _WIN32
    EXPECT_TRUE(std::filesystem::is_regular_file(databasePath()));
#endif
    ASSERT_TRUE(key.create(keyPath()));
    EXPECT_TRUE(key.close());
    EXPECT_EQ(valuesOf(keyPath()), (Values{{"f1", "/kick.wav"}}));

    EXPECT_TRUE(key.open(keyPath(), RegistryAccess::kRead));
    EXPECT_TRUE(key.isOpen());
    EXPECT_TRUE(key.close());
    EXPECT_FALSE(key.isOpen());
    EXPECT_TRUE(key.close()) << "closing a closed key";
    // Another key is its own and still missing.
    EXPECT_FALSE(key.open(otherKey(), RegistryAccess::kRead));
#ifdef _WIN32
    // The Windows registry ignores the case of key names.
    std::string upper = keyPath();
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    EXPECT_TRUE(key.open(upper, RegistryAccess::kRead));
#else
    EXPECT_FALSE(key.open("HKEY_LOCAL_MACHINE\\Software\\Korvane", RegistryAccess::kRead));
    EXPECT_FALSE(
        key.open("hkey_local_machine\\software\\korvane\\tamborix", RegistryAccess::kRead));
#endif
}

TEST_F(RegistryKeyTest, RewritingKeepsOneValueAndTheVisitorEndsTheEnumeration) {
    putValues({{"f2", "two"}, {"zz", "other"}, {"f1", "one"}}, keyPath());
    putValues({{"f9", "elsewhere"}}, otherKey());
    putValues({{"zz", "rewritten"}, {"l1", "label"}}, keyPath());
    EXPECT_EQ(
        valuesOf(keyPath()),
        inEnumerationOrder({{"f2", "two"}, {"zz", "rewritten"}, {"f1", "one"}, {"l1", "label"}}));

    RegistryKey key;
    ASSERT_TRUE(key.open(keyPath(), RegistryAccess::kRead));
    std::vector<std::string> seen;
    EXPECT_TRUE(key.enumerateValues([&](std::string_view name, std::string_view) {
        seen.emplace_back(name);
        return seen.size() < 2;
    }));
    EXPECT_EQ(seen.size(), 2u);

    std::string data = "untouched";
    EXPECT_TRUE(key.readValue("f1", data));
    EXPECT_EQ(data, "one");
    EXPECT_FALSE(key.readValue("f9", data)); // a value of the other key
    EXPECT_FALSE(key.readValue("f3", data));
    EXPECT_EQ(data, "one") << "a failed read leaves the text alone";
#ifdef _WIN32
    EXPECT_TRUE(key.readValue("F1", data)); // the Windows registry ignores the case of names
#else
    EXPECT_FALSE(key.readValue("F1", data)); // names are compared byte for byte
#endif
}

#ifndef _WIN32
TEST_F(RegistryKeyTest, ValuesEnumerateInTheOrderFirstWrittenAndRewritingKeepsTheirPlace) {
    putValues({{"f2", "two"}, {"zz", "other"}, {"f1", "one"}});
    putValues({{"f9", "elsewhere"}}, "HKEY_LOCAL_MACHINE\\Software\\Other");
    putValues({{"zz", "rewritten"}, {"l1", "label"}});
    EXPECT_EQ(valuesOf(),
              (Values{{"f2", "two"}, {"zz", "rewritten"}, {"f1", "one"}, {"l1", "label"}}));

    RegistryKey key;
    ASSERT_TRUE(key.open(kTamborixKey, RegistryAccess::kRead));
    std::vector<std::string> seen;
    EXPECT_TRUE(key.enumerateValues([&](std::string_view name, std::string_view) {
        seen.emplace_back(name);
        return seen.size() < 2;
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"f2", "zz"}));

    std::string data = "untouched";
    EXPECT_TRUE(key.readValue("f1", data));
    EXPECT_EQ(data, "one");
    EXPECT_FALSE(key.readValue("F1", data)); // names are compared byte for byte
    EXPECT_FALSE(key.readValue("f9", data)); // a value of the other key
    EXPECT_FALSE(key.readValue("f3", data));
}

#endif

TEST_F(RegistryKeyTest, TextsComeBackByteForByte) {
    const Values odd = {
        {"f1", ""},
        {"f2", "C:\\Samples\\O'Brien \"kick\".wav"},
        {"f3", "'); DROP TABLE registry_values; --"},
        {"f4", "/samples/caf\xc3\xa9/\xe2\x99\xaa hit.wav"},
        {"f5", "two\nlines\ttabbed "},
        {"f6", std::string("zero\0inside", 11)},
        {"name with 'quotes' and \\", "x"},
    };
    putValues(odd, keyPath());
    EXPECT_EQ(valuesOf(keyPath()), inEnumerationOrder(odd));
    RegistryKey key;
    ASSERT_TRUE(key.open(keyPath(), RegistryAccess::kRead));
    for (const auto& [name, data] : odd) {
        std::string read;
        EXPECT_TRUE(key.readValue(name, read));
        EXPECT_EQ(read, data);
    }
}

TEST_F(RegistryKeyTest, OnlyAStoreWritesAndOthersSeeItsWritesAfterClose) {
    putValues({}, keyPath());
    RegistryKey reader;
    ASSERT_TRUE(reader.open(keyPath(), RegistryAccess::kRead));
    EXPECT_FALSE(reader.writeValue("f1", "refused"));
    EXPECT_TRUE(reader.close());
    EXPECT_FALSE(reader.writeValue("f1", "closed"));

    RegistryKey store;
    ASSERT_TRUE(store.open(keyPath(), RegistryAccess::kStore));
    ASSERT_TRUE(store.writeValue("f1", "pending"));
#ifndef _WIN32
    EXPECT_EQ(valuesOf(keyPath()), Values{}); // still inside the store's transaction
#endif
    EXPECT_TRUE(store.close());
    EXPECT_EQ(valuesOf(keyPath()), (Values{{"f1", "pending"}}));
}

#ifndef _WIN32
// Keys reuse the connection of an earlier key; what they read must still be the file as
// it is now: one put back from a backup (renamed over it) or removed.
TEST_F(RegistryKeyTest, AKeyReadsTheFileAsItIsNowAfterItWasReplacedOrRemoved) {
    putValues({{"f1", "/backup.wav"}});
    const std::filesystem::path backup = dataHome.path() / "backup.sqlite3";
    std::filesystem::copy_file(databasePath(), backup);
    putValues({{"f1", "/changed.wav"}, {"f2", "/new.wav"}});
    EXPECT_EQ(valuesOf(), (Values{{"f1", "/changed.wav"}, {"f2", "/new.wav"}}));

    std::filesystem::rename(backup, databasePath());
    EXPECT_EQ(valuesOf(), (Values{{"f1", "/backup.wav"}}));

    std::filesystem::remove(databasePath());
    EXPECT_EQ(valuesOf(), std::nullopt);
    RegistryKey key;
    EXPECT_FALSE(key.open(kTamborixKey, RegistryAccess::kRead));
}

TEST(RegistryLocation, FollowsXdgDataHomeWhenAbsoluteElseTheHomeFolder) {
    struct Case {
        const char* dataHome; // null: unset; "@": the temporary folder itself
        const char* expected; // under the temporary folder
    };
    const Case cases[] = {
        {"@", "data/tamborix/registry.sqlite3"},
        {nullptr, "home/.local/share/tamborix/registry.sqlite3"},
        {"", "home/.local/share/tamborix/registry.sqlite3"},
        {"relative/data", "home/.local/share/tamborix/registry.sqlite3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataHome ? c.dataHome : "(unset)");
        TemporaryFolder root;
        const std::string data = (root.path() / "data").string();
        const std::string home = (root.path() / "home").string();
        ScopedEnvironment homeVariable("HOME", home.c_str());
        ScopedEnvironment dataHomeVariable(
            "XDG_DATA_HOME", c.dataHome && c.dataHome[0] == '@' ? data.c_str() : c.dataHome);
        RegistryKey key;
        ASSERT_TRUE(key.create(kTamborixKey));
        key.close();
        const auto file = root.path() / c.expected;
        EXPECT_TRUE(std::filesystem::is_regular_file(file));
        // The folders made on the way are the user's alone.
        struct stat folder;
        ASSERT_EQ(::stat(file.parent_path().c_str(), &folder), 0);
        EXPECT_EQ(folder.st_mode & 0777, 0700u);
        EXPECT_TRUE(key.open(kTamborixKey, RegistryAccess::kRead));
    }
}

TEST(RegistryLocation, NoUsableFolderMeansNoKey) {
    ScopedEnvironment dataHome("XDG_DATA_HOME", nullptr);
    ScopedEnvironment home("HOME", "not/absolute");
    RegistryKey key;
    EXPECT_FALSE(key.create(kTamborixKey));
    EXPECT_FALSE(key.open(kTamborixKey, RegistryAccess::kRead));
}

TEST_F(RegistryKeyTest, ADatabaseThatCannotBeUsedIsAKeyThatCannotBeOpened) {
    enum class Setup { kNotADatabase, kFolderInItsPlace, kForeignDatabase };
    for (Setup setup : {Setup::kNotADatabase, Setup::kFolderInItsPlace, Setup::kForeignDatabase}) {
        SCOPED_TRACE(int(setup));
        std::filesystem::remove_all(dataHome.path() / "tamborix");
        std::filesystem::create_directories(dataHome.path() / "tamborix");
        switch (setup) {
        case Setup::kNotADatabase: std::ofstream(databasePath()) << std::string(8192, 'x'); break;
        case Setup::kFolderInItsPlace: std::filesystem::create_directory(databasePath()); break;
        case Setup::kForeignDatabase: {
            // A real database without the registry's tables.
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(databasePath().c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
            break;
        }
        }
        RegistryKey key;
        EXPECT_FALSE(key.open(kTamborixKey, RegistryAccess::kRead));
        EXPECT_FALSE(key.open(kTamborixKey, RegistryAccess::kStore));
        EXPECT_FALSE(key.isOpen());
        // Creating works only where the file is a database at all.
        EXPECT_EQ(key.create(kTamborixKey), setup == Setup::kForeignDatabase);
    }
}

// Another process holds the database: a key waits until its limit and then says it was
// locked out; a store whose writes cannot be committed says so at close and keeps none.
TEST_F(RegistryKeyTest, ALockedRegistryIsWaitedForUntilTheLimitAndALostCommitIsTold) {
    putValues({{"f1", "/a.wav"}});
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(databasePath().c_str(), &other), SQLITE_OK);

    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    RegistryKey key;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(
        key.open(kTamborixKey, RegistryAccess::kRead, start + std::chrono::milliseconds(300)));
    EXPECT_TRUE(key.wasLockedOut());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    // Past the limit it fails at once.
    EXPECT_FALSE(key.open(kTamborixKey, RegistryAccess::kRead, start));
    EXPECT_TRUE(key.wasLockedOut());
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(key.open(kTamborixKey, RegistryAccess::kRead));
    EXPECT_FALSE(key.wasLockedOut());
    EXPECT_TRUE(key.close());

    // A reader that does not let go keeps a store from committing.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN; SELECT count(*) FROM registry_values;", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    ASSERT_TRUE(key.open(kTamborixKey, RegistryAccess::kStore,
                         std::chrono::steady_clock::now() + std::chrono::milliseconds(200)));
    EXPECT_TRUE(key.writeValue("f2", "/b.wav"));
    EXPECT_FALSE(key.close());
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(valuesOf(), (Values{{"f1", "/a.wav"}}));
}

#endif

// Discarding puts back what the store replaced and removes what it added, the key itself
// when the store made it.
TEST_F(RegistryKeyTest, ADiscardedStoreKeepsNoneOfItsWrites) {
    putValues({{"f1", "/a.wav"}, {"f3", "/c.wav"}}, keyPath());
    RegistryKey key;
    ASSERT_TRUE(key.open(keyPath(), RegistryAccess::kStore));
    EXPECT_TRUE(key.writeValue("f1", "/moved/a.wav"));
    EXPECT_TRUE(key.writeValue("f2", "/b.wav"));
    EXPECT_TRUE(key.writeValue("f1", "/moved/again/a.wav"));
    EXPECT_TRUE(key.writeValue("f2", "/b2.wav"));
    key.discard();
    EXPECT_FALSE(key.isOpen());
    EXPECT_EQ(valuesOf(keyPath()), inEnumerationOrder({{"f1", "/a.wav"}, {"f3", "/c.wav"}}));
    // The next key on it works as if nothing had been.
    ASSERT_TRUE(key.open(keyPath(), RegistryAccess::kStore));
    EXPECT_TRUE(key.writeValue("f2", "/b.wav"));
    EXPECT_TRUE(key.close());
    EXPECT_EQ(valuesOf(keyPath()),
              inEnumerationOrder({{"f1", "/a.wav"}, {"f3", "/c.wav"}, {"f2", "/b.wav"}}));

    ASSERT_TRUE(key.create(otherKey()));
    EXPECT_TRUE(key.writeValue("f1", "/new.wav"));
    key.discard();
    EXPECT_FALSE(key.open(otherKey(), RegistryAccess::kRead)) << "the key made was kept";
    key.discard(); // nothing open: nothing happens
}

} // namespace
