// A registry of its own for each test, and the message boxes recorded instead of shown. On
// Linux XDG_DATA_HOME points into a fresh temporary folder; on Windows the product's key is
// deleted before and after each test (in wine's own registry, whose user is an administrator),
// and the temporary folder serves the tests' files only.
#pragma once

#include "platform/dialogs/message_box.h"
#include "platform/registry/registry_key.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#ifdef _WIN32
// Many tests include this: keep windows.h from defining min, max and the rarely used rest.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

#include "tests/support/data_home.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tbx::testing {

inline constexpr const char* kTamborixKey = "HKEY_LOCAL_MACHINE\\Software\\Korvane\\Tamborix";

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = ::getenv(name)) old_ = old;
        set(value);
    }
    ~ScopedEnvironment() { set(old_ ? old_->c_str() : nullptr); }

    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    void set(const char* value) {
#ifdef _WIN32
        // The empty value removes the variable.
        ::_putenv_s(name_.c_str(), value != nullptr ? value : "");
#else
        if (value != nullptr) {
            ::setenv(name_.c_str(), value, 1);
        } else {
            ::unsetenv(name_.c_str());
        }
#endif
    }
    std::string name_;
    std::optional<std::string> old_;
};

class TemporaryFolder {
  public:
    TemporaryFolder() : path_(makeTemporaryFolder("tamborix-registry-")) {
        if (path_.empty()) ADD_FAILURE() << "no temporary folder";
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

using Message = std::pair<std::string, std::string>; // caption, text

// Records every message box while it lives; several threads may report at once.
class RecordedMessages {
  public:
    RecordedMessages() { platform::setMessageSink(&RecordedMessages::record, this); }
    ~RecordedMessages() { platform::setMessageSink(nullptr, nullptr); }

    RecordedMessages(const RecordedMessages&) = delete;
    RecordedMessages& operator=(const RecordedMessages&) = delete;

    // The messages so far, and forgets them.
    std::vector<Message> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(messages_, {});
    }

  private:
    static void record(void* context, const char* caption, const char* text) {
        auto* self = static_cast<RecordedMessages*>(context);
        std::lock_guard lock(self->mutex_);
        self->messages_.emplace_back(caption, text);
    }
    std::mutex mutex_;
    std::vector<Message> messages_;
};

using Values = std::vector<std::pair<std::string, std::string>>; // name, data in order

#ifdef _WIN32
// A key of the Windows registry deleted, with everything under it, as the object is made and
// as it goes.
class ScopedRegistryTree {
  public:
    ScopedRegistryTree(HKEY root, std::string subkey) : root_(root), subkey_(std::move(subkey)) {
        remove();
    }
    ~ScopedRegistryTree() { remove(); }

    ScopedRegistryTree(const ScopedRegistryTree&) = delete;
    ScopedRegistryTree& operator=(const ScopedRegistryTree&) = delete;

  private:
    void remove() const {
        const LSTATUS result = ::RegDeleteTreeA(root_, subkey_.c_str());
        if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND)
            ADD_FAILURE() << "cannot delete " << subkey_ << ": error " << result;
    }
    HKEY root_;
    std::string subkey_;
};

// A key of the running test's own, never the product's: Software\\TamborixTest\\<test name>
// under HKEY_CURRENT_USER, gone before and after the test.
class OwnTestKey {
  public:
    OwnTestKey()
        : subkey_(std::string("Software\\TamborixTest\\") +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

    std::string path() const { return "HKEY_CURRENT_USER\\" + subkey_; }
    HKEY open() const {
        HKEY key = nullptr;
        return ::RegOpenKeyExA(HKEY_CURRENT_USER, subkey_.c_str(), 0, KEY_ALL_ACCESS, &key) ==
                       ERROR_SUCCESS
                   ? key
                   : nullptr;
    }

  private:
    std::string subkey_;
    ScopedRegistryTree tree_{HKEY_CURRENT_USER, subkey_};
};
#endif

// Base of the registry tests: a fresh data folder and recorded messages.
class RegistryTest : public ::testing::Test {
  protected:
    // Linux only: the SQLite file; on Windows a path where no file is.
    std::filesystem::path databasePath() const {
        return dataHome.path() / "tamborix" / "registry.sqlite3";
    }

    // Creates the key and writes the values in this order.
    static void putValues(const Values& values, const char* keyPath = kTamborixKey) {
        platform::RegistryKey key;
        ASSERT_TRUE(key.create(keyPath));
        for (const auto& [name, data] : values)
            ASSERT_TRUE(key.writeValue(name, data));
    }

    // Every value of the key in enumeration order; nullopt when the key cannot be read.
    static std::optional<Values> valuesOf(const char* keyPath = kTamborixKey) {
        platform::RegistryKey key;
        if (!key.open(keyPath, platform::RegistryAccess::kRead)) return std::nullopt;
        Values values;
        const bool complete =
            key.enumerateValues([&](std::string_view name, std::string_view data) {
                values.emplace_back(name, data);
                return true;
            });
        if (!complete) return std::nullopt;
        return values;
    }

    // The same values in name order: how to compare where the registry's own order differs
    // (the Windows registry lists values by name, SQLite in the order they were written).
    static Values sorted(Values values) {
        std::sort(values.begin(), values.end());
        return values;
    }
    static std::optional<Values> sortedValuesOf(const char* keyPath = kTamborixKey) {
        std::optional<Values> values = valuesOf(keyPath);
        if (values) *values = sorted(std::move(*values));
        return values;
    }

    // Starts the test's registry afresh: no key, no value.
    void emptyRegistry() const {
#ifdef _WIN32
        removeProductKey();
#else
        std::filesystem::remove(databasePath());
#endif
    }

    // 400 values of 200-odd bytes: enough pages that damage can spare the schema's.
    static Values manyLongValues() {
        Values values;
        for (int i = 1; i <= 400; ++i)
            values.emplace_back("f" + std::to_string(i), "/kit/" + std::string(200, 'a') + ".wav");
        return values;
    }

    // Everything past the schema's and the keys' pages overwritten: the key still opens, but
    // its values cannot all be read. Linux only: nothing damages the Windows registry so.
    void damageValues() const {
#ifdef _WIN32
        ADD_FAILURE() << "the Windows registry cannot be damaged by a test";
        return;
#endif
        std::fstream file(databasePath(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(0, std::ios::end);
        const std::streamoff size = file.tellg();
        const std::streamoff firstDamaged = 8 * 4096;
        ASSERT_GT(size, firstDamaged + 4096);
        file.seekp(firstDamaged);
        file << std::string(std::size_t(size - firstDamaged), '\xff');
    }

#ifdef _WIN32
    ScopedRegistryTree productKey{HKEY_LOCAL_MACHINE, kProductSubkey};
#endif
    TemporaryFolder dataHome;
    ScopedEnvironment dataHomeVariable{"XDG_DATA_HOME", dataHome.path().string().c_str()};
    RecordedMessages messages;
};

} // namespace tbx::testing
