// A registry of its own for each test: XDG_DATA_HOME in a fresh temporary folder, and the
// message boxes recorded instead of shown.
#pragma once

#include "platform/dialogs/message_box.h"
#include "platform/registry/registry_key.h"

#include <gtest/gtest.h>

#include <stdlib.h>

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
        if (value != nullptr) {
            ::setenv(name_.c_str(), value, 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    std::string name_;
    std::optional<std::string> old_;
};

class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tamborix-registry-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary folder";
        path_ = pattern;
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

// Base of the registry tests: a fresh data folder and recorded messages.
class RegistryTest : public ::testing::Test {
  protected:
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

    // 400 values of 200-odd bytes: enough pages that damage can spare the schema's.
    static Values manyLongValues() {
        Values values;
        for (int i = 1; i <= 400; ++i)
            values.emplace_back("f" + std::to_string(i), "/kit/" + std::string(200, 'a') + ".wav");
        return values;
    }

    // Everything past the schema's and the keys' pages overwritten: the key still opens, but
    // its values cannot all be read.
    void damageValues() const {
        std::fstream file(databasePath(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(0, std::ios::end);
        const std::streamoff size = file.tellg();
        const std::streamoff firstDamaged = 8 * 4096;
        ASSERT_GT(size, firstDamaged + 4096);
        file.seekp(firstDamaged);
        file << std::string(std::size_t(size - firstDamaged), '\xff');
    }

    TemporaryFolder dataHome;
    ScopedEnvironment dataHomeVariable{"XDG_DATA_HOME", dataHome.path().c_str()};
    RecordedMessages messages;
};

} // namespace tbx::testing
