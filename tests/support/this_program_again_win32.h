// Windows: this test program started again to run one test alone, with environment variables
// of its own: the second process of a test of what several processes do at once.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace tbx::testing {

using ChildVariables = std::initializer_list<std::pair<const char*, std::string>>;

// The new process (the handle of its thread closed), or null when it could not be started. The
// variables are set for it alone.
inline HANDLE startThisProgramAgain(const std::string& test, ChildVariables variables) {
    char program[MAX_PATH];
    if (GetModuleFileNameA(nullptr, program, sizeof program) == 0) return nullptr;
    std::string command = "\"" + std::string(program) + "\" --gtest_filter=" + test;
    for (const auto& [name, value] : variables)
        SetEnvironmentVariableA(name, value.c_str());
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessA(program, command.data(), nullptr, nullptr, FALSE, 0,
                                        nullptr, nullptr, &startup, &process);
    for (const auto& [name, value] : variables)
        SetEnvironmentVariableA(name, nullptr);
    if (!started) return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
}

} // namespace tbx::testing
