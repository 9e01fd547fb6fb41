// The registry layer on the Windows registry: the store's lock across threads and processes,
// the registry's limits, values other programs wrote, the paths it takes.
#include "tests/support/registry_fixture.h"
#include "tests/support/this_program_again_win32.h"

#include <sddl.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using tbx::platform::RegistryAccess;
using tbx::platform::RegistryKey;
using tbx::testing::OwnTestKey;
using tbx::testing::Values;
using namespace std::chrono_literals;

// Waits on handles are bounded so that a broken lock fails the test instead of hanging it.
constexpr DWORD kPatience = 30000;

std::chrono::steady_clock::time_point soon() { return std::chrono::steady_clock::now() + 200ms; }

class RegistryWin32 : public tbx::testing::RegistryTest {
  protected:
    OwnTestKey own;
    const std::string path = own.path();

    void SetUp() override { putValues({{"f1", "/a.wav"}}, path.c_str()); }
};

TEST_F(RegistryWin32, AStoreKeepsEveryOtherStoreOnTheKeyOutUntilItCloses) {
    RegistryKey store;
    ASSERT_TRUE(store.open(path, RegistryAccess::kStore));
    EXPECT_TRUE(store.writeValue("f2", "/b.wav"));

    // Another thread: locked out until the limit, under any spelling of the path.
    std::string upper = path;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::thread([&] {
        RegistryKey other;
        EXPECT_FALSE(other.open(path, RegistryAccess::kStore, soon()));
        EXPECT_TRUE(other.wasLockedOut());
        EXPECT_FALSE(other.create(upper, soon()));
        EXPECT_TRUE(other.wasLockedOut());
        // A limit already past fails at once.
        EXPECT_FALSE(other.open(path, RegistryAccess::kStore, std::chrono::steady_clock::now()));
        EXPECT_TRUE(other.wasLockedOut());
        // Readers and stores on other keys go on.
        EXPECT_TRUE(other.open(path, RegistryAccess::kRead, soon()));
        EXPECT_FALSE(other.wasLockedOut());
        EXPECT_TRUE(other.create(path + "\\Other", soon()));
        EXPECT_TRUE(other.close());
    }).join();
    // The same thread too: its own second store may not run inside the first.
    RegistryKey again;
    EXPECT_FALSE(again.open(path, RegistryAccess::kStore, soon()));
    EXPECT_TRUE(again.wasLockedOut());

    // Once closed, the next store opens; one waiting meanwhile gets in when it closes.
    std::thread waiting([&] {
        RegistryKey other;
        EXPECT_TRUE(other.open(path, RegistryAccess::kStore));
        EXPECT_FALSE(other.wasLockedOut());
        EXPECT_TRUE(other.writeValue("f3", "/c.wav"));
        EXPECT_TRUE(other.close());
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(store.close());
    waiting.join();
    EXPECT_EQ(valuesOf(path.c_str()),
              (Values{{"f1", "/a.wav"}, {"f2", "/b.wav"}, {"f3", "/c.wav"}}));
}

// The other process of the test below: this same program, started with only this test, holds
// a store on the key it is given until it is told to let go.
TEST(RegistryHolder, HoldsAStoreUntilTold) {
    const char* key = std::getenv("TBX_REGISTRY_HOLDER");
    const char* events = std::getenv("TBX_REGISTRY_EVENTS");
    if (key == nullptr || events == nullptr) GTEST_SKIP() << "run by the test below only";
    HANDLE held = OpenEventA(EVENT_MODIFY_STATE, FALSE, (std::string(events) + ".held").c_str());
    HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, (std::string(events) + ".release").c_str());
    ASSERT_TRUE(held != nullptr && release != nullptr);
    RegistryKey store;
    ASSERT_TRUE(store.open(key, RegistryAccess::kStore));
    ASSERT_TRUE(store.writeValue("holder", "here"));
    SetEvent(held);
    EXPECT_EQ(WaitForSingleObject(release, kPatience), WAIT_OBJECT_0);
    EXPECT_TRUE(store.close());
}

class Holder {
  public:
    explicit Holder(const std::string& key) {
        const std::string events =
            "Local\\TamborixTest.Holder." + std::to_string(GetCurrentProcessId());
        held_ = CreateEventA(nullptr, TRUE, FALSE, (events + ".held").c_str());
        release_ = CreateEventA(nullptr, TRUE, FALSE, (events + ".release").c_str());
        process_ = tbx::testing::startThisProgramAgain(
            "RegistryHolder.HoldsAStoreUntilTold",
            {{"TBX_REGISTRY_HOLDER", key}, {"TBX_REGISTRY_EVENTS", events}});
    }
    ~Holder() {
        if (process_ != nullptr) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, kPatience);
            CloseHandle(process_);
        }
        CloseHandle(held_);
        CloseHandle(release_);
    }

    // True once the other process holds the store.
    bool holds() const {
        HANDLE either[] = {held_, process_};
        return process_ != nullptr &&
               WaitForMultipleObjects(2, either, FALSE, kPatience) == WAIT_OBJECT_0;
    }
    // Tells it to close its store; its exit code, 0 when its test passed.
    DWORD letGo() {
        SetEvent(release_);
        DWORD code = 1;
        if (WaitForSingleObject(process_, kPatience) == WAIT_OBJECT_0)
            GetExitCodeProcess(process_, &code);
        return code;
    }
    // Ends it while it holds the store.
    void kill() {
        TerminateProcess(process_, 3);
        WaitForSingleObject(process_, kPatience);
    }

  private:
    HANDLE held_ = nullptr;
    HANDLE release_ = nullptr;
    HANDLE process_ = nullptr;
};

TEST_F(RegistryWin32, AStoreOfAnotherProcessLocksOutUntilItClosesOrEnds) {
    {
        Holder holder(path);
        ASSERT_TRUE(holder.holds());
        RegistryKey key;
        EXPECT_FALSE(key.open(path, RegistryAccess::kStore, soon()));
        EXPECT_TRUE(key.wasLockedOut());
        ASSERT_TRUE(key.open(path, RegistryAccess::kRead));
        std::string data;
        EXPECT_TRUE(key.readValue("holder", data)) << "its writes are seen at once";
        EXPECT_TRUE(key.close());
        EXPECT_EQ(holder.letGo(), 0u);
        EXPECT_TRUE(key.open(path, RegistryAccess::kStore, soon()));
        EXPECT_TRUE(key.close());
    }
    // A process that ends holding the lock leaves it to the next store.
    Holder holder(path);
    ASSERT_TRUE(holder.holds());
    holder.kill();
    RegistryKey key;
    EXPECT_TRUE(key.open(path, RegistryAccess::kStore, soon()));
    EXPECT_TRUE(key.writeValue("f2", "/b.wav"));
    EXPECT_TRUE(key.close());
}

TEST_F(RegistryWin32, NamesAndDataUpToTheRegistrysLimitsComeBackWhole) {
    const std::string longestName(16383, 'n');
    const std::string large = "/" + std::string(1 << 20, 'd') + ".wav";
    RegistryKey key;
    ASSERT_TRUE(key.open(path, RegistryAccess::kStore));
    EXPECT_TRUE(key.writeValue(longestName, "/long-name.wav"));
    EXPECT_TRUE(key.writeValue("f2", large));
    EXPECT_FALSE(key.writeValue(longestName + "n", "/too-long.wav"));
    EXPECT_FALSE(key.writeValue(std::string("f\0x", 3), "/zero in the name.wav"));
    EXPECT_TRUE(key.close());
    // The enumeration's buffers are sized for the longest name and the largest data.
    EXPECT_EQ(valuesOf(path.c_str()),
              (Values{{"f1", "/a.wav"}, {"f2", large}, {longestName, "/long-name.wav"}}));
    ASSERT_TRUE(key.open(path, RegistryAccess::kRead));
    std::string data;
    EXPECT_TRUE(key.readValue(longestName, data));
    EXPECT_EQ(data, "/long-name.wav");
    EXPECT_FALSE(key.readValue(longestName + "n", data));
}

// Another program may have written the values by hand: the texts are taken whatever their
// type, without the one terminating zero the registry keeps with a string.
TEST_F(RegistryWin32, ValuesOtherProgramsWroteAreReadAsTheirBytes) {
    struct Written {
        const char* name;
        DWORD type;
        std::string bytes;
        std::string read;
    };
    const Written cases[] = {
        {"f2", REG_SZ, std::string("/b.wav\0", 7), "/b.wav"},
        {"f3", REG_SZ, "/unterminated.wav", "/unterminated.wav"},
        {"f4", REG_EXPAND_SZ, std::string("%SAMPLES%\\c.wav\0", 16), "%SAMPLES%\\c.wav"},
        {"f5", REG_BINARY, std::string("\x01\x02", 2), std::string("\x01\x02", 2)},
        {"f6", REG_SZ, "", ""},
    };
    HKEY raw = own.open();
    ASSERT_NE(raw, nullptr);
    for (const Written& c : cases)
        ASSERT_EQ(RegSetValueExA(raw, c.name, 0, c.type,
                                 reinterpret_cast<const BYTE*>(c.bytes.data()),
                                 static_cast<DWORD>(c.bytes.size())),
                  ERROR_SUCCESS);
    RegCloseKey(raw);

    Values expected{{"f1", "/a.wav"}};
    RegistryKey key;
    ASSERT_TRUE(key.open(path, RegistryAccess::kRead));
    for (const Written& c : cases) {
        SCOPED_TRACE(c.name);
        std::string data;
        EXPECT_TRUE(key.readValue(c.name, data));
        EXPECT_EQ(data, c.read);
        expected.emplace_back(c.name, c.read);
    }
    EXPECT_TRUE(key.close());
    EXPECT_EQ(valuesOf(path.c_str()), expected);
}

// Discarding after a rewrite under another spelling of the name, and over a value another
// program wrote with its own type, puts back exactly what was there.
TEST_F(RegistryWin32, ADiscardPutsBackTheTypeAndBytesItReplaced) {
    HKEY raw = own.open();
    ASSERT_NE(raw, nullptr);
    const BYTE binary[] = {0, 1, 2};
    ASSERT_EQ(RegSetValueExA(raw, "b1", 0, REG_BINARY, binary, sizeof binary), ERROR_SUCCESS);

    RegistryKey key;
    ASSERT_TRUE(key.open(path, RegistryAccess::kStore));
    EXPECT_TRUE(key.writeValue("b1", "/text.wav"));
    EXPECT_TRUE(key.writeValue("F1", "/moved.wav"));
    EXPECT_TRUE(key.writeValue("f1", "/moved/again.wav"));
    key.discard();

    DWORD type = 0;
    BYTE data[8] = {};
    DWORD size = sizeof data;
    EXPECT_EQ(RegQueryValueExA(raw, "b1", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD{REG_BINARY});
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size),
              std::string(reinterpret_cast<const char*>(binary), sizeof binary));
    RegCloseKey(raw);
    EXPECT_EQ(valuesOf(path.c_str()), (Values{{"b1", std::string("\0\1\2", 3)}, {"f1", "/a.wav"}}));
}

TEST_F(RegistryWin32, OnlyKeysUnderTheTwoRootsOpen) {
    const std::string subkey = path.substr(path.find('\\'));
    for (const std::string& refused : std::vector<std::string>{
             std::string("HKEY_CLASSES_ROOT") + subkey, "Software\\TamborixTest",
             std::string("HKEY_CURRENT_USER"), std::string("HKEY_CURRENT_USER\\"), "HKCU" + subkey,
             subkey, std::string()}) {
        SCOPED_TRACE(refused);
        RegistryKey key;
        EXPECT_FALSE(key.open(refused, RegistryAccess::kRead));
        EXPECT_FALSE(key.create(refused));
        EXPECT_FALSE(key.wasLockedOut());
    }
    RegistryKey key;
    EXPECT_TRUE(key.open("hkey_current_user" + subkey, RegistryAccess::kRead));
    EXPECT_FALSE(key.open(path + "\\Missing", RegistryAccess::kStore));
    EXPECT_FALSE(key.wasLockedOut());
}

TEST_F(RegistryWin32, AStoreNeedsTheRightToWriteTheKey) {
    // Everyone may read the key, nobody write it.
    HKEY raw = own.open();
    ASSERT_NE(raw, nullptr);
    PSECURITY_DESCRIPTOR readOnly = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(
        "D:P(A;;KR;;;WD)", SDDL_REVISION_1, &readOnly, nullptr));
    ASSERT_EQ(RegSetKeySecurity(raw, DACL_SECURITY_INFORMATION, readOnly), ERROR_SUCCESS);
    LocalFree(readOnly);
    RegCloseKey(raw);

    RegistryKey key;
    EXPECT_TRUE(key.open(path, RegistryAccess::kRead));
    EXPECT_FALSE(key.open(path, RegistryAccess::kStore));
    EXPECT_FALSE(key.create(path));
    EXPECT_FALSE(key.wasLockedOut());

    // The owner may always give the rights back, so the key can be deleted after the test.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path.substr(path.find('\\') + 1).c_str(), 0,
                            WRITE_DAC, &raw),
              ERROR_SUCCESS);
    PSECURITY_DESCRIPTOR all = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(
        "D:(A;;KA;;;WD)", SDDL_REVISION_1, &all, nullptr));
    EXPECT_EQ(RegSetKeySecurity(raw, DACL_SECURITY_INFORMATION, all), ERROR_SUCCESS);
    LocalFree(all);
    RegCloseKey(raw);
}

TEST(RegistryLocationWin32, NamesTheProductsKey) {
    EXPECT_EQ(tbx::platform::registryLocation(),
              "HKEY_LOCAL_MACHINE\\Software\\Korvane\\Tamborix in the Windows registry");
}

} // namespace
