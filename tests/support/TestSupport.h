#pragma once

#include "engine/Engine.h"
#include "exact/ExactResults.h"
#include "plan/BetPlanner.h"
#include "sim/Figures.h"
#include "sim/Game.h"
#include "sim/Refusal.h"
#include "sim/SimRecords.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <locale>
#include <string>
#include <vector>

namespace dravolin::test {

// The calculator's defaults with a run of `simulationCount` players.
sim::SimParams DefaultParams(std::int32_t simulationCount = sim::kDefaultSimulationCount);

// A run whose final balance is `balance` for every player: no wagering, no rounds.
sim::SimParams FixedBalanceParams(std::uint32_t balance, std::int32_t simulationCount = 1);

// House edges that make every draw win or every draw lose.
inline constexpr double kAlwaysWin = -200.0;
inline constexpr double kAlwaysLose = 200.0;

// PrepareRun and RunSimulations from `seed`, with no progress hook.
sim::SimResults PlayRun(const sim::SimParams& params, std::uint32_t seed = 1);

// Whether two doubles are the same to the last bit, any NaN matching any NaN: -0.0 is not 0.0.
bool SameBits(double a, double b);

// A run's results with the doubles as bits, so that NaN, -0.0 and the last bit all count when two
// are compared; `index` is the simulation a progress call saw them at, -1 at the end of the run.
struct ResultsBits {
    std::int32_t index = -1;
    std::uint64_t averageWin = 0, winProbability = 0, inRangePercent = 0, newBetPercent = 0, lostPercent = 0;
    std::int32_t rounds = 0;
    std::array<std::int32_t, sim::kHistogramBuckets> histogram{};
    std::string reportText;

    bool operator==(const ResultsBits&) const = default;
};

ResultsBits BitsOf(const sim::SimResults& results, std::int32_t index = -1);

void PrintTo(const ResultsBits& bits, std::ostream* os);

// Whether two plans agree in every field: the figures, the plan and the frontier mark. The
// figures' own == leaves out the last two. For EXPECT_PRED2, which prints both.
bool SamePlanFigures(const plan::PlanFigures& a, const plan::PlanFigures& b);

// Expects every figure of `actual` near `expected`'s, by the figure table, and the histogram's
// shares too: shares and chances within `tolerance` (absolute), dollars and rounds within
// `tolerance` of their size (at least 1). Not-a-number matches not-a-number.
void ExpectFiguresNear(const exact::ExactResults& actual, const exact::ExactResults& expected, double tolerance);

// Both records field by field, for a failed comparison where GoogleTest's own message is not at
// hand (QtTest).
template <class T>
std::string BothRecords(const T& actual, const T& expected) {
    return "\n   Actual: " + ::testing::PrintToString(actual) + "\n Expected: " + ::testing::PrintToString(expected);
}

// The bytes of a file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// A new folder of its own in the system's temporary folder, removed with all it holds when this
// goes. A fixture may derive from it, for a fresh folder in every test.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    std::string Path(const std::string& name) const { return (m_root / name).string(); }
    // Writes `text` to `name` in the folder; returns its path.
    std::string Write(const std::string& name, const std::string& text) const;
    // The names in the folder, sorted.
    std::vector<std::string> Entries() const;

private:
    std::filesystem::path m_root;
};

// While it lives, the C and the C++ global locale are de_DE.UTF-8, whose decimal point is a
// comma; those before it afterwards.
class CommaLocale {
public:
    static constexpr const char* kName = "de_DE.UTF-8";

    CommaLocale();
    ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // Whether the locale is in force, with its comma; why not, when it is not.
    ::testing::AssertionResult Active() const;

private:
    std::string m_previousC;
    std::locale m_previousGlobal;
    bool m_set = false;
};

// While it lives, no file of this process can grow past `bytes`: a write beyond fails with EFBIG,
// as one on a full disk fails with ENOSPC, but for root too and without a mount.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

}  // namespace dravolin::test

// GoogleTest prints the records field by field, doubles to the last bit, so that a failed
// comparison of two whole records shows where they differ.
namespace dravolin::sim {
void PrintTo(const SimParams& params, std::ostream* os);
void PrintTo(const SimResults& results, std::ostream* os);
void PrintTo(const OfferTerms& terms, std::ostream* os);
void PrintTo(const FigureErrors& errors, std::ostream* os);
void PrintTo(const OfferFigures& figures, std::ostream* os);
void PrintTo(const OfferFigureErrors& errors, std::ostream* os);
void PrintTo(const Refusal& refusal, std::ostream* os);
void PrintTo(const Outcome& outcome, std::ostream* os);
void PrintTo(const FinalHands& hands, std::ostream* os);
void PrintTo(const Game& game, std::ostream* os);
void PrintTo(const GameStats& stats, std::ostream* os);
}  // namespace dravolin::sim

namespace dravolin::engine {
void PrintTo(const RunStats& stats, std::ostream* os);
}  // namespace dravolin::engine

namespace dravolin::exact {
void PrintTo(const NetWinPercentiles& percentiles, std::ostream* os);
void PrintTo(const ExactPlanFigures& figures, std::ostream* os);
void PrintTo(const ExactResults& results, std::ostream* os);
}  // namespace dravolin::exact

namespace dravolin::plan {
void PrintTo(const Plan& plan, std::ostream* os);
void PrintTo(const PlanFigures& figures, std::ostream* os);
}  // namespace dravolin::plan
