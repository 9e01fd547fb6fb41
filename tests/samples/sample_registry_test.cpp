// The dictionary of sample paths and labels: id rules, equal texts, lookups and their messages,
// and a registry that cannot be used.
#include "samples/sample_dictionary.h"
#include "samples/sample_registry.h"
#include "tests/support/registry_fixture.h"

#ifndef _WIN32
#include <sqlite3.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

using tbx::lookupSampleLabel;
using tbx::lookupSamplePath;
using tbx::storeSampleLabel;
using tbx::storeSamplePath;
using tbx::testing::kTamborixKey;
using tbx::testing::Message;
using tbx::testing::Values;

using Messages = std::vector<Message>;

class SampleRegistryTest : public tbx::testing::RegistryTest {};

TEST_F(SampleRegistryTest, ANewPathGetsTheLargestSampleIdSeenPlusOne) {
    struct Case {
        Values present;
        int32_t expected;
    };
    const std::string longData(512, 'a'); // 513 bytes with its terminator: cannot be read
    const std::string longName = "f30" + std::string(61, 'z'); // 64 characters
    const Case cases[] = {
        {{}, 1},
        {{{"f1", "/a.wav"}, {"f2", "/b.wav"}, {"f7", "/c.wav"}}, 8},
        {{{"f7", "/c.wav"}, {"f2", "/b.wav"}}, 8},                  // order does not matter
        {{{"l1", "Kick"}, {"l2", "Snare"}}, 1},                     // label ids do not count
        {{{"l9", "/new.wav"}}, 1},                                  // nor do label texts
        {{{"F9", "/a.wav"}, {"x12", "/b.wav"}, {"", "/c.wav"}}, 1}, // only a lower-case f
        {{{"fx", "/a.wav"}}, 1},                                    // no digits is 0
        {{{"f", "/a.wav"}}, 1},
        {{{"f 12", "/a.wav"}}, 13}, // leading blanks
        {{{"f\t\n +5", "/a.wav"}}, 6},
        {{{"f-4", "/a.wav"}, {"f2", "/b.wav"}}, 3}, // a negative id raises nothing
        {{{"f+-3", "/a.wav"}}, 1},                  // one sign only
        {{{"f- 3", "/a.wav"}}, 1},                  // no blank after the sign
        {{{"f12abc", "/a.wav"}}, 13},               // up to the first non-digit
        {{{"f3 4", "/a.wav"}}, 4},
        {{{"f007", "/a.wav"}}, 8},
        {{{"ff9", "/a.wav"}}, 1}, // the first letter is skipped once
        {{{"f4", longData}}, 5},  // too long to read, still taken
        {{{longName, "/a.wav"}}, 31},
        {{{"f2147483646", "/a.wav"}}, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.present));
        emptyRegistry();
        putValues(c.present);

        EXPECT_EQ(storeSamplePath("/new.wav"), c.expected);
        Values after = c.present;
        after.emplace_back("f" + std::to_string(c.expected), "/new.wav");
        EXPECT_EQ(sortedValuesOf(), sorted(after));
        EXPECT_EQ(messages.take(), Messages{});
    }
}

TEST_F(SampleRegistryTest, WhenNoIdIsLeftTheStoreFailsWithoutWriting) {
    for (const char* taken : {"f2147483647", "f99999999999999999999999"}) {
        SCOPED_TRACE(taken);
        emptyRegistry();
        putValues({{taken, "/a.wav"}});
        EXPECT_EQ(storeSamplePath("/new.wav"), -1);
        EXPECT_EQ(valuesOf(), (Values{{taken, "/a.wav"}}));
        EXPECT_EQ(messages.take(), (Messages{{"FATAL ERROR", "Could not store sample properly"}}));
    }
}

TEST_F(SampleRegistryTest, AnEqualTextKeepsItsIdAndOnlyAByteForByteEqualOne) {
    ASSERT_TRUE(tbx::ensureRegistryKey());
    EXPECT_EQ(storeSamplePath("C:\\kick.wav"), 1);
    EXPECT_EQ(storeSamplePath("C:\\kick.wav"), 1);
    EXPECT_EQ(storeSamplePath("C:\\snare.wav"), 2);
    EXPECT_EQ(storeSamplePath("c:\\KICK.WAV"), 3);
    EXPECT_EQ(storeSamplePath("C:\\kick.wav "), 4);
    EXPECT_EQ(storeSamplePath("C:/kick.wav"), 5);
    EXPECT_EQ(storeSamplePath("C:\\snare.wav"), 2);
    // Labels have ids of their own; an equal path is not an equal label.
    EXPECT_EQ(storeSampleLabel("C:\\kick.wav"), 1);
    EXPECT_EQ(storeSampleLabel("Kick"), 2);
    EXPECT_EQ(storeSampleLabel("kick"), 3);
    EXPECT_EQ(storeSampleLabel("Kick"), 2);
    EXPECT_EQ(valuesOf(), (Values{{"f1", "C:\\kick.wav"},
                                  {"f2", "C:\\snare.wav"},
                                  {"f3", "c:\\KICK.WAV"},
                                  {"f4", "C:\\kick.wav "},
                                  {"f5", "C:/kick.wav"},
                                  {"l1", "C:\\kick.wav"},
                                  {"l2", "Kick"},
                                  {"l3", "kick"}}));
    EXPECT_EQ(lookupSamplePath(3), "c:\\KICK.WAV");
    EXPECT_EQ(lookupSampleLabel(2), "Kick");
    EXPECT_EQ(messages.take(), Messages{});
}

// Windows enumerates a key's values in its own order (wine by name), not in the order they
// were written: the answers must not depend on it.
class EnumerationOrder : public SampleRegistryTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EnumerationOrder, AnEqualTextGivesItsSmallestIdWhateverTheOrder) {
    const std::string longData(512, 'a');
    const Values values = {
        {"F3", "/kick.wav"},                        // not a sample value
        {"f8" + std::string(70, ' '), "/kick.wav"}, // name too long to read
        {"f9", longData},                           // data too long to read: never equal
        {"f5", "/kick.wav"},
        {"f10", "/snare.wav"},
        {"f 2", "/kick.wav"},
        {"f12", "/kick.wav"},
    };
    const bool reversed = GetParam();
    putValues(reversed ? Values(values.rbegin(), values.rend()) : values);
    EXPECT_EQ(storeSamplePath("/kick.wav"), 2);
    EXPECT_EQ(storeSamplePath("/snare.wav"), 10);
    EXPECT_EQ(storeSamplePath(longData), 13);
    EXPECT_EQ(messages.take(), Messages{});
}

INSTANTIATE_TEST_SUITE_P(WrittenInEitherOrder, EnumerationOrder, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Reversed" : "Forward"; });

TEST_F(SampleRegistryTest, LookupsGiveTheStoredTextOrTheEmptyTextAndTheirMessage) {
    const std::string longest(511, 'p'); // 512 bytes with its terminator
    putValues({{"f5", "/kit/kick.wav"},
               {"l5", "Kick"},
               {"f6", longest},
               {"f7", longest + "p"},
               {"f-3", "/negative.wav"},
               {"f8", std::string("cut\0off", 7)}});
    struct Case {
        bool label;
        int32_t id;
        std::string expected;
        Messages shown;
    };
    const Message noSample{"FATAL ERROR", "Could not load sample"};
    const Message noLabel{"FATAL ERROR", "Could not determine sample label"};
    const Case cases[] = {
        {false, 5, "/kit/kick.wav", {}},
        {true, 5, "Kick", {}},
        {false, 6, longest, {}},
        {false, 7, "", {noSample}}, // data longer than can be read
        {false, -3, "/negative.wav", {}},
        {false, 8, "cut", {}}, // the text ends at its first zero
                               // byte
        {false, 4, "", {noSample}},
        {true, 6, "", {noLabel}},
        {true, 4, "", {noLabel}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label ? "label " : "sample ") + std::to_string(c.id));
        EXPECT_EQ(c.label ? lookupSampleLabel(c.id) : lookupSamplePath(c.id), c.expected);
        EXPECT_EQ(messages.take(), c.shown);
        // The dictionary beneath answers the same silently, with what went wrong as a code.
        const tbx::DictionaryText found = tbx::findEntry(
            c.label ? tbx::EntryKind::kSampleLabel : tbx::EntryKind::kSamplePath, c.id);
        EXPECT_EQ(found.text, c.expected);
        EXPECT_EQ(found.failure, c.shown.empty() ? tbx::DictionaryFailure::kNone
                                                 : tbx::DictionaryFailure::kValueNotRead);
        EXPECT_EQ(messages.take(), Messages{});
    }
}

// A registry that cannot be used behaves as a key that cannot be opened, and nothing is written.
TEST_F(SampleRegistryTest, AKeyThatCannotBeOpenedShowsItsMessagesAndGivesTheFailureValues) {
    enum class Setup { kNoDatabase, kKeyMissing, kNotADatabase, kFolderInItsPlace };
#ifdef _WIN32
    // The Windows registry itself is always there; only the key can be missing.
    for (Setup setup : {Setup::kKeyMissing}) {
        SCOPED_TRACE(int(setup));
        putValues({{"f1", "/a.wav"}}, "HKEY_CURRENT_USER\\Software\\TamborixTestOther");
#else
    for (Setup setup :
         {Setup::kNoDatabase, Setup::kKeyMissing, Setup::kNotADatabase, Setup::kFolderInItsPlace}) {
        SCOPED_TRACE(int(setup));
        std::filesystem::remove_all(dataHome.path() / "tamborix");
        std::filesystem::create_directories(dataHome.path() / "tamborix");
        switch (setup) {
        case Setup::kNoDatabase: break;
        case Setup::kKeyMissing: putValues({{"f1", "/a.wav"}}, "HKEY_CURRENT_USER\\Other"); break;
        case Setup::kNotADatabase: std::ofstream(databasePath()) << std::string(4096, 'x'); break;
        case Setup::kFolderInItsPlace: std::filesystem::create_directory(databasePath()); break;
        }
#endif

        EXPECT_EQ(lookupSamplePath(1), "");
        EXPECT_EQ(messages.take(), (Messages{{"FATAL ERROR", "Could not load sample"},
                                             {"FATAL ERROR", "Could not load sample"}}));
        EXPECT_EQ(lookupSampleLabel(1), "");
        EXPECT_EQ(messages.take(), (Messages{{"FATAL ERROR", "Could not load sample"},
                                             {"FATAL ERROR", "Could not determine sample label"}}));
        EXPECT_EQ(storeSamplePath("/kick.wav"), -1);
        EXPECT_EQ(messages.take(), (Messages{{"FATAL ERROR", "Could not store sample properly"}}));
        EXPECT_EQ(storeSampleLabel("Kick"), -1);
        EXPECT_EQ(messages.take(),
                  (Messages{{"FATAL ERROR", "Could not store sample label properly"}}));
        // The dictionary beneath gives the same failure values silently, with their codes.
        using tbx::DictionaryFailure;
        using tbx::EntryKind;
        EXPECT_EQ(tbx::findEntry(EntryKind::kSamplePath, 1).failure,
                  DictionaryFailure::kKeyNotOpened);
        EXPECT_EQ(tbx::findEntry(EntryKind::kSampleLabel, 1).failure,
                  DictionaryFailure::kKeyNotOpened);
        const tbx::DictionaryId stored = tbx::addEntry(EntryKind::kSamplePath, "/kick.wav");
        EXPECT_EQ(stored.failure, DictionaryFailure::kNotStored);
        EXPECT_EQ(stored.id, -1);
        EXPECT_EQ(messages.take(), Messages{});
        EXPECT_EQ(valuesOf(), std::nullopt); // the stores wrote nothing, not even the key

        // Start-up makes the key where it can and says so where it cannot.
        const bool creatable = setup == Setup::kNoDatabase || setup == Setup::kKeyMissing;
        const Messages startUp =
            creatable ? Messages{}
                      : Messages{{"FATAL ERROR", "Could not initialize Tamborix properly"}};
        EXPECT_EQ(tbx::ensureRegistryKey(), creatable);
        EXPECT_EQ(messages.take(), startUp);
        EXPECT_EQ(valuesOf().has_value(), creatable);
    }
}

TEST_F(SampleRegistryTest, StartUpCreatesTheKeyOnceAndKeepsWhatIsThere) {
    EXPECT_TRUE(tbx::ensureRegistryKey());
    EXPECT_EQ(valuesOf(), Values{});
    EXPECT_EQ(storeSamplePath("/kick.wav"), 1);
    EXPECT_TRUE(tbx::ensureRegistryKey());
    EXPECT_EQ(lookupSamplePath(1), "/kick.wav");
    EXPECT_EQ(messages.take(), Messages{});
}

#ifndef _WIN32
// A database the user may not write: stores fail as on a key that cannot be opened, instead
// of handing out ids that were never written. Root writes any file, so as root the test runs
// in a child that has given up root.
TEST_F(SampleRegistryTest, AStoreOnARegistryTheUserCannotWriteFailsWithItsMessage) {
    ASSERT_TRUE(tbx::ensureRegistryKey());
    EXPECT_EQ(storeSamplePath("/kick.wav"), 1);
    for (const std::filesystem::path& p :
         {dataHome.path(), dataHome.path() / "tamborix", databasePath()}) {
        std::filesystem::permissions(
            p, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                   std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                   std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    }
    auto readOnlyUser = [&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(10);
        messages.take();
        const bool refused = storeSamplePath("/snare.wav") == -1;
        const bool told =
            messages.take() == Messages{{"FATAL ERROR", "Could not store sample properly"}};
        // Reading still works.
        const bool reads = lookupSamplePath(1) == "/kick.wav" && messages.take().empty();
        std::_Exit(refused ? (told ? (reads ? 0 : 13) : 12) : 11);
    };
    EXPECT_EXIT(readOnlyUser(), ::testing::ExitedWithCode(0), "");
    std::filesystem::permissions(dataHome.path() / "tamborix", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    std::filesystem::permissions(dataHome.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
}

// Damage past the first pages: the key opens, but its values cannot all be read.
TEST_F(SampleRegistryTest, AStoreOverDamagedValuesWritesNothing) {
    putValues(manyLongValues());
    damageValues();
    EXPECT_EQ(storeSamplePath("/new.wav"), -1);
    EXPECT_EQ(messages.take(), (Messages{{"FATAL ERROR", "Could not store sample properly"}}));
    EXPECT_TRUE(tbx::ensureRegistryKey()); // the key itself still reads
    EXPECT_EQ(messages.take(), Messages{});
}

// The file is what the README says, so users can back it up and repoint paths with sqlite3.
TEST_F(SampleRegistryTest, TheDatabaseHasItsDocumentedLayoutAndEditsWithSqliteAreSeen) {
    ASSERT_TRUE(tbx::ensureRegistryKey());
    EXPECT_EQ(storeSamplePath("/old/kits/kick.wav"), 1);
    EXPECT_EQ(storeSampleLabel("Kick"), 1);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(databasePath().c_str(), &db), SQLITE_OK);
    auto rows = [db](const char* sql) {
        std::vector<std::string> out;
        sqlite3_exec(
            db, sql,
            [](void* context, int columns, char** texts, char**) {
                std::string row;
                for (int i = 0; i < columns; ++i)
                    row += std::string(i ? "|" : "") + texts[i];
                static_cast<std::vector<std::string>*>(context)->push_back(row);
                return 0;
            },
            &out, nullptr);
        return out;
    };
    EXPECT_EQ(rows("SELECT sql FROM sqlite_schema WHERE type = 'table' ORDER BY name"),
              (std::vector<std::string>{
                  "CREATE TABLE registry_keys(path TEXT PRIMARY KEY)",
                  "CREATE TABLE registry_values(key TEXT NOT NULL, name TEXT NOT NULL, "
                  "data TEXT NOT NULL, UNIQUE(key, name))"}));
    EXPECT_EQ(rows("SELECT path FROM registry_keys"), std::vector<std::string>{kTamborixKey});
    const std::string key = kTamborixKey;
    EXPECT_EQ(rows("SELECT key, name, data FROM registry_values ORDER BY rowid"),
              (std::vector<std::string>{key + "|f1|/old/kits/kick.wav", key + "|l1|Kick"}));
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE registry_values SET data = '/new/kits/' || substr(data, 11) "
                           "WHERE name GLOB 'f*' AND data GLOB '/old/kits/*'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    EXPECT_EQ(lookupSamplePath(1), "/new/kits/kick.wav");
    EXPECT_EQ(storeSamplePath("/new/kits/kick.wav"), 1);
    EXPECT_EQ(messages.take(), Messages{});
}

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A store that fails answers no id (-1) and shows one message, with nothing written; once the
// store works again, the next path gets a fresh id. An id is never one the store did not keep.
TEST_F(SampleRegistryTest, AFailedStoreAnswersNoIdAndWritesNothing) {
    namespace fs = std::filesystem;
    const Values kept = manyLongValues();
    const fs::path aside = dataHome.path() / "aside.sqlite3";
    sqlite3* reader = nullptr;
    struct Case {
        const char* what;
        std::function<void()> breakStore;
        std::function<void()> mendStore;
        bool asAnotherUser = false; // root writes where others may not
    };
    const Case cases[] = {
        {"a read transaction held by another connection",
         [&] {
             ASSERT_EQ(sqlite3_open(databasePath().c_str(), &reader), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM registry_values;", nullptr,
                                    nullptr, nullptr),
                       SQLITE_OK);
         },
         [&] {
             sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
             sqlite3_close(reader);
             reader = nullptr;
         }},
        {"values damaged on disk",
         [&] {
             fs::copy_file(databasePath(), aside, fs::copy_options::overwrite_existing);
             damageValues();
         },
         [&] { fs::copy_file(aside, databasePath(), fs::copy_options::overwrite_existing); }},
        {"a folder in place of the file",
         [&] {
             fs::rename(databasePath(), aside);
             fs::create_directory(databasePath());
         },
         [&] {
             fs::remove(databasePath());
             fs::rename(aside, databasePath());
         }},
        {"a folder that cannot be written, with the file writable (no journal)",
         [&] {
             fs::permissions(databasePath(), fs::perms::all);
             fs::permissions(databasePath().parent_path(),
                             fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
         },
         [&] { fs::permissions(databasePath().parent_path(), fs::perms::all); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(databasePath().parent_path());
        putValues(kept);
        c.breakStore();
        const fs::path file = fs::is_regular_file(databasePath()) ? databasePath() : aside;
        const std::string before = bytesOf(file);
        messages.take();

        if (c.asAnotherUser) {
            auto store = [&] {
                if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                    std::_Exit(10);
                const bool refused = storeSamplePath("/new.wav") == -1;
                const bool told =
                    messages.take() == Messages{{"FATAL ERROR", "Could not store sample properly"}};
                std::_Exit(refused ? (told ? 0 : 12) : 11);
            };
            EXPECT_EXIT(store(), ::testing::ExitedWithCode(0), "");
        } else {
            EXPECT_EQ(storeSamplePath("/new.wav"), -1);
            EXPECT_EQ(messages.take(),
                      (Messages{{"FATAL ERROR", "Could not store sample properly"}}));
            if (reader == nullptr) { // each store waits a few seconds for the reader
                EXPECT_EQ(storeSampleLabel("New"), -1);
                EXPECT_EQ(messages.take(),
                          (Messages{{"FATAL ERROR", "Could not store sample label properly"}}));
            }
        }
        EXPECT_EQ(bytesOf(file), before); // nothing written

        c.mendStore();
        EXPECT_EQ(valuesOf(), kept);
        EXPECT_EQ(storeSamplePath("/new.wav"), 401);
        EXPECT_EQ(storeSamplePath("/new.wav"), 401);
        EXPECT_EQ(lookupSamplePath(401), "/new.wav");
        EXPECT_EQ(messages.take(), Messages{});
    }
}

#endif

} // namespace
