// The built plug-in, loaded through our own host as a real host would load it.
#pragma once

#include "tools/vsthost/plugin_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace tbx::testing {

// One load of the library per test program, as a host keeps a plug-in loaded.
inline std::shared_ptr<host::PluginLibrary> tamborixLibrary() {
    static std::shared_ptr<host::PluginLibrary> library = [] {
        std::string error;
        auto opened = host::PluginLibrary::open(TBX_PLUGIN_PATH, &error);
        if (!opened) ADD_FAILURE() << "cannot load " << TBX_PLUGIN_PATH << ": " << error;
        return opened;
    }();
    return library;
}

// A fresh instance; check effect() before use.
inline std::unique_ptr<host::PluginInstance> newTamborix(host::HostOptions options = {}) {
    auto library = tamborixLibrary();
    if (!library) return nullptr;
    return std::make_unique<host::PluginInstance>(library, options);
}

// The last value the plug-in automated for a parameter, if it did.
inline std::optional<float> lastAutomated(const host::PluginInstance& plugin, int32_t index) {
    std::optional<float> value;
    for (const host::HostCall& call : plugin.calls())
        if (call.opcode == audioMasterAutomate && call.index == index) value = call.opt;
    return value;
}

// How often the plug-in called the host with an opcode for a parameter.
inline int callCount(const host::PluginInstance& plugin, int32_t opcode, int32_t index) {
    int n = 0;
    for (const host::HostCall& call : plugin.calls())
        n += call.opcode == opcode && call.index == index;
    return n;
}

// A test with a fresh instance of its own, checked before the test begins.
class TamborixTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plugin = newTamborix();
        ASSERT_NE(plugin, nullptr);
        ASSERT_NE(plugin->effect(), nullptr);
    }
    std::unique_ptr<host::PluginInstance> plugin;
};

} // namespace tbx::testing
