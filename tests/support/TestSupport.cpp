/*
 * Shared test helpers: parameter builders that start from the dialog defaults, a one-call seeded
 * run, bit-exact comparison of doubles and results, and tolerance checks on exact figures driven
 * by the figure table. Three guards change process state while they live and restore it in their
 * destructors: a temporary folder, a comma-decimal locale and a file-size limit. Each guard must
 * outlive the code that depends on it, and none can be copied.
 */
#include "TestSupport.h"

#include "engine/Engine.h"
#include "output/FigureTable.h"
#include "sim/RunRules.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <bit>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace dravolin::test {

namespace fs = std::filesystem;

sim::SimParams DefaultParams(std::int32_t simulationCount) {
    // Starts from a copy of kDialogDefaults, so callers change only the fields they care about.
    sim::SimParams p = sim::kDialogDefaults;
    p.simulationCount = simulationCount;
    return p;
}

sim::SimParams FixedBalanceParams(std::uint32_t balance, std::int32_t simulationCount) {
    sim::SimParams p = DefaultParams(simulationCount);
    // The deposit becomes the final balance, because bonus and both wager requirements are zero
    // and nothing is left to play through.
    p.deposit = balance;
    p.bonus = 0;
    p.wagerOnDeposit = 0;
    p.wagerOnBonus = 0;
    return p;
}

sim::SimResults PlayRun(const sim::SimParams& params, std::uint32_t seed) {
    sim::SimResults r;
    // PrepareRun has to fill `r` before RunSimulations reads it; the empty braces pass no progress
    // hook.
    sim::PrepareRun(params, r);
    engine::RunSimulations(params, r, {}, seed);
    return r;
}

bool SameBits(double a, double b) {
    // bit_cast compares representations, so 0.0 and -0.0 differ by their sign bit, while two NaNs
    // with different payloads still match through the isnan clause.
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (std::isnan(a) && std::isnan(b));
}

ResultsBits BitsOf(const sim::SimResults& results, std::int32_t index) {
    // The binding must name every member of SimResults in declaration order; a member added there
    // makes this fail to compile, which keeps ResultsBits in step.
    const auto& [averageWin, winProbability, inRangePercent, newBetPercent, rounds, reportText, lostPercent,
                 histogram] = results;
    // The braces follow ResultsBits' field order, not the binding's: lostPercent comes before
    // rounds here.
    return {index,
            std::bit_cast<std::uint64_t>(averageWin),
            std::bit_cast<std::uint64_t>(winProbability),
            std::bit_cast<std::uint64_t>(inRangePercent),
            std::bit_cast<std::uint64_t>(newBetPercent),
            std::bit_cast<std::uint64_t>(lostPercent),
            rounds,
            histogram,
            reportText};
}

bool SamePlanFigures(const plan::PlanFigures& a, const plan::PlanFigures& b) {
    // The base's own == runs first, then plan and frontier, which that operator leaves out.
    return static_cast<const exact::ExactPlanFigures&>(a) == static_cast<const exact::ExactPlanFigures&>(b) &&
           a.plan == b.plan && a.frontier == b.frontier;
}

void ExpectFiguresNear(const exact::ExactResults& actual, const exact::ExactResults& expected, double tolerance) {
    const auto near = [&](double a, double b, bool relative, const char* what) {
        // A NaN on just one side fails here instead of reaching EXPECT_NEAR.
        if (std::isnan(a) || std::isnan(b)) {
            EXPECT_EQ(std::isnan(a), std::isnan(b)) << what << ": " << a << " against " << b;
            return;
        }
        // With tolerance 1e-9, an expected 5000 allows 5e-6, while an expected 0.3 still allows
        // only 1e-9.
        EXPECT_NEAR(a, b, relative ? tolerance * std::max(1.0, std::abs(b)) : tolerance) << what;
    };
    for (const output::Figure& figure : output::Figures()) {
        const bool relative = figure.unit == output::FigureUnit::kDollars ||
                              figure.unit == output::FigureUnit::kRounds || figure.unit == output::FigureUnit::kHours;
        // figure.exact picks the same field out of each record, and the figure's key names it in
        // the failure.
        near(*figure.exact(actual), *figure.exact(expected), relative, figure.key);
    }
    for (int k = 0; k < sim::kHistogramBuckets; ++k) {
        // Histogram shares are always compared absolutely.
        near(actual.histogramPercent[k], expected.histogramPercent[k], false, "histogramPercent");
    }
}

std::string ReadFile(const fs::path& path) {
    // Binary mode stops newline translation; if the open fails, the iterator range is empty and so
    // is the result.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "dravolin-test-XXXXXX").string();
    // Thrown, so that no test goes on to write into the working directory.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder: " + pattern);
    m_root = pattern;
}

TempFolder::~TempFolder() {
    // The error_code overload keeps the destructor from throwing when the folder is already gone.
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
}

std::string TempFolder::Write(const std::string& name, const std::string& text) const {
    const std::string path = Path(name);
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::vector<std::string> TempFolder::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_root)) names.push_back(entry.path().filename().string());
    // directory_iterator yields entries in no set order, and only the top level is listed.
    std::sort(names.begin(), names.end());
    return names;
}

// The name setlocale returns is copied now, before the next setlocale call can overwrite it.
CommaLocale::CommaLocale() : m_previousC(std::setlocale(LC_ALL, nullptr)) {
    if (std::setlocale(LC_ALL, kName) == nullptr) return;
    m_set = true;
    m_previousGlobal = std::locale::global(std::locale(kName));
}

CommaLocale::~CommaLocale() {
    if (!m_set) return;
    // The C++ global goes back first, because restoring a named locale also resets the C locale;
    // the saved C locale then has the last word.
    std::locale::global(m_previousGlobal);
    std::setlocale(LC_ALL, m_previousC.c_str());
}

::testing::AssertionResult CommaLocale::Active() const {
    if (!m_set) return ::testing::AssertionFailure() << kName << " is missing: tools/test generates it";
    // localeconv is checked too, so a locale that exists but keeps another decimal point still
    // fails.
    if (std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
        return ::testing::AssertionFailure()
               << kName << " has the decimal point '" << std::localeconv()->decimal_point << "', not a comma";
    }
    return ::testing::AssertionSuccess();
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &m_previous);
    // SIGXFSZ would otherwise terminate the process on an oversized write; ignored, the write
    // fails with EFBIG instead.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // The copy keeps the hard limit, and only the soft limit is lowered.
    rlimit lower = m_previous;
    lower.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lower);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler);
}

}  // namespace dravolin::test
