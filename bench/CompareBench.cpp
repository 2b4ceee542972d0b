/*
 * Writes five offer texts to a fresh temporary folder and runs the command line's compare on them
 * with --json. Each run's output is hashed and checked against a pinned sum, so a changed answer
 * fails rather than being timed. OfferFiles owns the folder: one is built per benchmark call,
 * before the timed loop, and its destructor removes the folder once the loop ends.
 */
#include "cli/Cli.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Five offers as players meet them: welcome bonuses on the even game, video poker, roulette and
// a slot, sticky and cashable, capped and not.
constexpr const char* kOffers[] = {
    R"({"name": "A", "deposit": 100, "bonus": 100, "wr": 30})",
    R"({"name": "B", "deposit": 100, "bonus": 100, "wr": 35, "game": "jacks-or-better-9-6", "contribution": 20})",
    R"({"name": "C", "deposit": 50, "bonus": 100, "wr": 40, "sticky": true, "game": "roulette-eu-red"})",
    R"({"name": "D", "deposit": 200, "bonus": 200, "wr": 25, "game": "slot-example-steady", "maxCashout": 1000})",
    R"({"name": "E", "deposit": 100, "bonus": 50, "wr": 30, "game": "bonus-poker-8-5", "maxBet": 10})",
};

// The offers' files, in a folder of their own for the benchmark's life.
class OfferFiles {
public:
    OfferFiles() {
        // mkdtemp replaces the XXXXXX in the buffer itself, so after a successful call `pattern`
        // holds the new folder's name.
        std::string pattern = (std::filesystem::temp_directory_path() / "dravolin-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) m_root = pattern;
        for (const char* offer : kOffers) {
            // Files are named 0.json to 4.json, because m_paths.size() counts the files already
            // written.
            const std::string path = (m_root / (std::to_string(m_paths.size()) + ".json")).string();
            // The temporary stream closes at the end of this statement, so each file is complete
            // before Run reads it.
            std::ofstream(path) << offer;
            m_paths.push_back(path);
        }
    }
    ~OfferFiles() {
        std::error_code ignored;
        // The error_code overload reports failure through `ignored` instead of throwing from the
        // destructor.
        if (!m_root.empty()) std::filesystem::remove_all(m_root, ignored);
    }
    const std::vector<std::string>& Paths() const { return m_paths; }

private:
    std::filesystem::path m_root;
    std::vector<std::string> m_paths;
};

std::uint64_t Fnv(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;
    // 64-bit FNV-1a. The cast to unsigned char keeps bytes above 127 from being sign-extended into
    // the hash.
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

// dravolin-cli compare on the five offers with `more`, its JSON checked against `expected`.
void Compare(benchmark::State& state, const std::vector<std::string>& more, std::uint64_t expected) {
    // Writing the files happens before the loop, so it is not timed.
    const OfferFiles files;
    std::vector<std::string> args = {"compare"};
    args.insert(args.end(), files.Paths().begin(), files.Paths().end());
    args.insert(args.end(), more.begin(), more.end());
    args.push_back("--json");
    for (auto _ : state) {
        std::ostringstream out, err;
        // Output goes to string streams, so the JSON can be hashed instead of printed.
        const int status = dravolin::cli::Run(args, out, err);
        if (status != 0) {
            state.SkipWithError(err.str().c_str());
        } else if (const std::uint64_t sum = Fnv(out.str()); sum != expected) {
            // The new sum is shown, so an intended change can be pinned again.
            state.SkipWithError(("result changed: checksum " + std::to_string(sum)).c_str());
        }
    }
}

void BM_CompareFiveOffers(benchmark::State& state) { Compare(state, {}, 442339720402374386ull); }
void BM_CompareFiveOffersAtTwentyBets(benchmark::State& state) {
    Compare(state, {"--bets", "1-20"}, 16503859800070540798ull);
}

BENCHMARK(BM_CompareFiveOffers)->Unit(benchmark::kMillisecond)->UseRealTime();
// The twenty-bet comparison is run only once.
BENCHMARK(BM_CompareFiveOffersAtTwentyBets)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
