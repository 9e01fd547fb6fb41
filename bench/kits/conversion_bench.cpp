// Converting every sound file of the drum kits Debian ships to 48 kHz 16-bit with TPDF
// dither: convertSample in this process against sox file by file, alternated file by file
// (which goes first alternates too) so both meet the same load. Reports each side's CPU
// time, their ratio, and the most heap our conversion held at once against the largest
// file's decoded size.
#include "bench/kits/child_process.h"
#include "bench/kits/heap_count.h"
#include "kits/sample_conversion.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 48000;
constexpr const char* kDebianKits = "/usr/share/hydrogen/data/drumkits";

struct KitFile {
    std::string path;
    std::size_t decodedBytes = 0; // frames x channels x sizeof(float), as the file holds them
};

struct Corpus {
    std::vector<KitFile> files;
    std::size_t largestDecoded = 0;
    std::string sox;    // its path
    std::string whyNot; // set when the benchmark cannot run
};

bool isSoundFile(const fs::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".wav" || ext == ".flac" || ext == ".aiff" || ext == ".aif";
}

// TBX_BENCH_KITS names another folder of kits, for a quicker run over a few.
Corpus findCorpus() {
    Corpus corpus;
    const char* chosen = std::getenv("TBX_BENCH_KITS");
    const std::string folder = chosen != nullptr ? chosen : kDebianKits;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        corpus.whyNot = folder + " is not there (Debian's hydrogen-data, hydrogen-drumkits)";
        return corpus;
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        if (entry.is_regular_file() && isSoundFile(entry.path()))
            corpus.files.push_back({entry.path().string()});
    std::sort(corpus.files.begin(), corpus.files.end(),
              [](const KitFile& a, const KitFile& b) { return a.path < b.path; });
    if (corpus.files.empty()) {
        corpus.whyNot = "no sound files under " + folder;
        return corpus;
    }
    for (KitFile& file : corpus.files) {
        SF_INFO info{};
        SNDFILE* sound = sf_open(file.path.c_str(), SFM_READ, &info);
        if (sound == nullptr) continue;
        sf_close(sound);
        file.decodedBytes = static_cast<std::size_t>(info.frames) * info.channels * sizeof(float);
        corpus.largestDecoded = std::max(corpus.largestDecoded, file.decodedBytes);
        // Read once, so both sides find it in the page cache.
        std::vector<char> bytes(fs::file_size(file.path));
        if (std::FILE* in = std::fopen(file.path.c_str(), "rb")) {
            (void)!std::fread(bytes.data(), 1, bytes.size(), in);
            std::fclose(in);
        }
    }
    corpus.sox = tbx::bench::findProgram("sox");
    if (corpus.sox.empty()) corpus.whyNot = "sox is not installed (Debian's sox)";
    return corpus;
}

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

void ConvertKits(benchmark::State& state, const Corpus* corpus) {
    if (!corpus->whyNot.empty()) {
        state.SkipWithError(corpus->whyNot.c_str());
        return;
    }
    std::string scratch = (fs::temp_directory_path() / "tbx-kits-bench-XXXXXX").string();
    if (::mkdtemp(scratch.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string ours = scratch + "/ours.wav";
    const std::string sox = scratch + "/sox.wav";
    const std::string rate = std::to_string(kRate);

    double oursCpu = 0.0, soxCpu = 0.0;
    std::size_t peakAbove = 0; // the most held at once, above what was held before a file
    std::string failure;
    bool soxFirst = false;
    for (auto _ : state) {
        for (const KitFile& file : corpus->files) {
            auto runOurs = [&] {
                const std::size_t before = tbx::bench::heapHeld();
                tbx::bench::markHeapPeak();
                const double start = processCpuSeconds();
                const tbx::kits::Conversion done = tbx::kits::convertSample(file.path, ours, kRate);
                oursCpu += processCpuSeconds() - start;
                peakAbove = std::max(peakAbove, tbx::bench::heapPeak() - before);
                if (done.failure != tbx::kits::ConversionFailure::none)
                    failure = "ours failed on " + file.path + ": " + done.detail;
            };
            auto runSox = [&] {
                const tbx::bench::ChildRun run =
                    tbx::bench::runChild({corpus->sox, "-q", "-V1", file.path, "-b", "16", sox,
                                          "rate", "-h", rate, "dither"});
                soxCpu += run.cpuSeconds;
                if (!run.started)
                    failure = "sox did not start: " + run.error;
                else if (run.exitStatus != 0)
                    failure = "sox failed on " + file.path;
            };
            if (soxFirst) {
                runSox();
                runOurs();
            } else {
                runOurs();
                runSox();
            }
            soxFirst = !soxFirst;
            ::unlink(ours.c_str());
            ::unlink(sox.c_str());
            if (!failure.empty()) break;
        }
        if (!failure.empty()) break;
    }
    fs::remove_all(scratch);
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }

    using benchmark::Counter;
    state.counters["files"] = static_cast<double>(corpus->files.size());
    state.counters["ours_cpu_s"] = Counter(oursCpu, Counter::kAvgIterations);
    state.counters["sox_cpu_s"] = Counter(soxCpu, Counter::kAvgIterations);
    state.counters["cpu_ratio"] = oursCpu / soxCpu; // goal: at most 0.5
    if (tbx::bench::heapCounted()) {
        state.counters["largest_decoded_MB"] = corpus->largestDecoded / 1e6;
        state.counters["heap_peak_MB"] = peakAbove / 1e6;
        // goal: at most 2
        state.counters["heap_ratio"] = static_cast<double>(peakAbove) / corpus->largestDecoded;
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const Corpus corpus = findCorpus();
    if (!corpus.whyNot.empty()) std::fprintf(stderr, "skipped: %s\n", corpus.whyNot.c_str());
    if (!tbx::bench::heapCounted())
        std::fprintf(stderr, "the heap is not counted in a build with the address or thread "
                             "sanitizer\n");
    // One pass over all the files is one iteration; repetitions give the spread.
    benchmark::RegisterBenchmark("convert/debian_kits_to_48k", ConvertKits, &corpus)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
