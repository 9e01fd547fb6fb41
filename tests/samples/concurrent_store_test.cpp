// Stores of different texts at the same time, from several processes and from several threads:
// every text gets an id, no two texts share one, and an equal text stored by all gets one id.
#include "samples/sample_registry.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/temporary_folder.h"

#ifdef _WIN32
#include "tests/support/this_program_again_win32.h"
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

namespace {

using tbx::testing::Message;

constexpr int kTextsEach = 20;
const std::string kSharedText = "/samples/shared.wav";

std::string textOf(int worker, int n) {
    return "/samples/worker-" + std::to_string(worker) + "/hit-" + std::to_string(n) + ".wav";
}

using Issued = std::vector<std::pair<std::string, int32_t>>; // text, id

// One worker's stores: its own texts, with the shared one among them.
Issued storeTexts(int worker) {
    Issued issued;
    for (int n = 0; n < kTextsEach; ++n) {
        if (n == kTextsEach / 2)
            issued.emplace_back(kSharedText, tbx::storeSamplePath(kSharedText));
        const std::string text = textOf(worker, n);
        issued.emplace_back(text, tbx::storeSamplePath(text));
    }
    return issued;
}

class ConcurrentStoreTest : public tbx::testing::RegistryTest {
  protected:
    void SetUp() override { ASSERT_TRUE(tbx::ensureRegistryKey()); }

    // What every worker was given must agree with what the registry holds at the end.
    void expectOneIdPerText(int workers, const std::vector<Issued>& issued) {
        std::map<std::string, int32_t> idOfText;
        for (const Issued& one : issued) {
            for (const auto& [text, id] : one) {
                auto [it, added] = idOfText.emplace(text, id);
                EXPECT_EQ(it->second, id) << text << " was given two ids";
            }
        }
        const std::size_t texts = std::size_t(workers) * kTextsEach + 1;
        EXPECT_EQ(idOfText.size(), texts);

        std::set<int32_t> ids;
        for (const auto& [text, id] : idOfText) {
            EXPECT_TRUE(ids.insert(id).second) << "id " << id << " was given twice";
            EXPECT_EQ(tbx::lookupSamplePath(id), text);
        }
        // Each store took the next id: 1 up to the number of texts, none skipped.
        ASSERT_FALSE(ids.empty());
        EXPECT_EQ(*ids.begin(), 1);
        EXPECT_EQ(*ids.rbegin(), int32_t(texts));

        const auto values = valuesOf();
        ASSERT_TRUE(values.has_value());
        EXPECT_EQ(values->size(), texts);
        EXPECT_EQ(messages.take(), std::vector<Message>{});
    }
};

// The issued ids of one worker, as "id text" lines.
bool writeIssued(const std::filesystem::path& file, const Issued& issued) {
    std::ofstream out(file);
    for (const auto& [text, id] : issued)
        out << id << ' ' << text << '\n';
    out.close();
    return bool(out);
}

Issued readIssued(const std::filesystem::path& file) {
    Issued issued;
    std::ifstream in(file);
    int32_t id;
    std::string text;
    while (in >> id >> text)
        issued.emplace_back(text, id);
    return issued;
}

#ifdef _WIN32
// On Windows a worker is this test program started again with the worker test alone: it
// waits for the gate event, stores its texts and writes what it was given.
constexpr char kWorkerVariable[] = "TBX_STORE_WORKER";
constexpr char kGateVariable[] = "TBX_STORE_GATE";
constexpr char kOutputVariable[] = "TBX_STORE_OUTPUT";

TEST(ConcurrentStoreWorker, StoresItsTextsWhenTheGateOpens) {
    const char* worker = std::getenv(kWorkerVariable);
    const char* gateName = std::getenv(kGateVariable);
    const char* output = std::getenv(kOutputVariable);
    if (!worker || !gateName || !output) GTEST_SKIP() << "run by ProcessesStoringAtOnce only";
    tbx::testing::RecordedMessages log;
    HANDLE gate = OpenEventA(SYNCHRONIZE, FALSE, gateName);
    ASSERT_NE(gate, nullptr);
    ASSERT_EQ(WaitForSingleObject(gate, 60000), WAIT_OBJECT_0);
    CloseHandle(gate);
    EXPECT_TRUE(writeIssued(output, storeTexts(std::atoi(worker))));
    EXPECT_TRUE(log.take().empty());
}

TEST_F(ConcurrentStoreTest, ProcessesStoringAtOnceNeverShareAnId) {
    constexpr int kProcesses = 6;
    const std::filesystem::path folder = tbx::testing::makeTemporaryFolder("tbx-stores-");
    ASSERT_FALSE(folder.empty());
    const std::string gateName = "Local\\TamborixStoreGate" + std::to_string(GetCurrentProcessId());
    HANDLE gate = CreateEventA(nullptr, TRUE, FALSE, gateName.c_str());
    ASSERT_NE(gate, nullptr);

    std::vector<HANDLE> children;
    for (int worker = 0; worker < kProcesses; ++worker) {
        const HANDLE child = tbx::testing::startThisProgramAgain(
            "ConcurrentStoreWorker.StoresItsTextsWhenTheGateOpens",
            {{kWorkerVariable, std::to_string(worker)},
             {kGateVariable, gateName},
             {kOutputVariable, (folder / ("issued-" + std::to_string(worker))).string()}});
        ASSERT_NE(child, nullptr);
        children.push_back(child);
    }
    SetEvent(gate); // opens the gate for all at once

    std::vector<Issued> issued(kProcesses);
    for (int worker = 0; worker < kProcesses; ++worker) {
        ASSERT_EQ(WaitForSingleObject(children[worker], 120000), WAIT_OBJECT_0);
        DWORD status = 1;
        GetExitCodeProcess(children[worker], &status);
        CloseHandle(children[worker]);
        EXPECT_EQ(status, 0u) << "worker " << worker;
        issued[worker] = readIssued(folder / ("issued-" + std::to_string(worker)));
        EXPECT_EQ(issued[worker].size(), std::size_t(kTextsEach + 1)) << "worker " << worker;
    }
    CloseHandle(gate);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    expectOneIdPerText(kProcesses, issued);
}
#else
TEST_F(ConcurrentStoreTest, ProcessesStoringAtOnceNeverShareAnId) {
    constexpr int kProcesses = 6;
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> children;
    for (int worker = 0; worker < kProcesses; ++worker) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Wait until every process is there, then store; a message box is a failure.
            ::close(gate[1]);
            char ignored;
            [[maybe_unused]] ssize_t got = ::read(gate[0], &ignored, 1);
            const bool written = writeIssued(dataHome.path() / ("issued-" + std::to_string(worker)),
                                             storeTexts(worker));
            ::_exit(messages.take().empty() && written ? 0 : 1);
        }
        children.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]); // opens the gate for all at once

    std::vector<Issued> issued(kProcesses);
    for (int worker = 0; worker < kProcesses; ++worker) {
        int status = 0;
        ASSERT_EQ(::waitpid(children[worker], &status, 0), children[worker]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "worker " << worker;
        issued[worker] = readIssued(dataHome.path() / ("issued-" + std::to_string(worker)));
        EXPECT_EQ(issued[worker].size(), std::size_t(kTextsEach + 1)) << "worker " << worker;
    }
    expectOneIdPerText(kProcesses, issued);
}
#endif

TEST_F(ConcurrentStoreTest, ThreadsStoringAtOnceNeverShareAnId) {
    constexpr int kThreads = 4;
    std::vector<Issued> issued(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int worker = 0; worker < kThreads; ++worker) {
            threads.emplace_back([&issued, worker] { issued[worker] = storeTexts(worker); });
        }
    }
    expectOneIdPerText(kThreads, issued);
}

} // namespace
