#include "TestSupport.h"

#include "engine/Engine.h"
#include "sim/RunRules.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <ostream>
#include <ranges>
#include <stdexcept>
#include <type_traits>

namespace dravolin::test {

namespace fs = std::filesystem;

sim::SimParams DefaultParams(std::int32_t simulationCount) {
    sim::SimParams p = sim::kDialogDefaults;
    p.simulationCount = simulationCount;
    return p;
}

sim::SimParams FixedBalanceParams(std::uint32_t balance, std::int32_t simulationCount) {
    sim::SimParams p = DefaultParams(simulationCount);
    p.deposit = balance;
    p.bonus = 0;
    p.wagerOnDeposit = 0;
    p.wagerOnBonus = 0;
    return p;
}

sim::SimResults PlayRun(const sim::SimParams& params, std::uint32_t seed) {
    sim::SimResults r;
    sim::PrepareRun(params, r);
    engine::RunSimulations(params, r, {}, seed);
    return r;
}

bool SamePlanFigures(const plan::PlanFigures& a, const plan::PlanFigures& b) {
    return static_cast<const exact::ExactPlanFigures&>(a) == static_cast<const exact::ExactPlanFigures&>(b) &&
           a.plan == b.plan && a.frontier == b.frontier;
}

std::string ReadFile(const fs::path& path) {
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
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
}

std::string TempFolder::Write(const std::string& name, const std::string& text) const {
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::vector<std::string> TempFolder::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_root)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

CommaLocale::CommaLocale() : m_previousC(std::setlocale(LC_ALL, nullptr)) {
    if (std::setlocale(LC_ALL, kName) == nullptr) return;
    m_set = true;
    m_previousGlobal = std::locale::global(std::locale(kName));
}

CommaLocale::~CommaLocale() {
    if (!m_set) return;
    std::locale::global(m_previousGlobal);
    std::setlocale(LC_ALL, m_previousC.c_str());
}

::testing::AssertionResult CommaLocale::Active() const {
    if (!m_set) return ::testing::AssertionFailure() << kName << " is missing: tools/test generates it";
    if (std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
        return ::testing::AssertionFailure()
               << kName << " has the decimal point '" << std::localeconv()->decimal_point << "', not a comma";
    }
    return ::testing::AssertionSuccess();
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &m_previous);
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lower = m_previous;
    lower.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lower);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler);
}

namespace {

// "{name value, name value}": each field printed as GoogleTest prints it, doubles with all 17
// digits, so that records that differ only in the last bit print differently.
class Fields {
public:
    explicit Fields(std::ostream* os) : m_os(*os), m_precision(os->precision(17)) { m_os << '{'; }
    ~Fields() {
        m_os << '}';
        m_os.precision(m_precision);
    }
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;

    template <class T>
    Fields& operator()(const char* name, const T& value) {
        m_os << (m_first ? "" : ", ") << name << ' ';
        m_first = false;
        if constexpr (std::is_same_v<T, unsigned __int128>) {
            Wide(value);
        } else if constexpr (std::ranges::range<T> && !std::is_same_v<T, std::string>) {
            // Whole: GoogleTest stops at 32 elements, before the histogram's last buckets.
            const char* separator = "";
            m_os << '{';
            for (const auto& element : value) {
                m_os << separator;
                ::testing::internal::UniversalPrint(element, &m_os);
                separator = ", ";
            }
            m_os << '}';
        } else {
            ::testing::internal::UniversalPrint(value, &m_os);
        }
        return *this;
    }

private:
    void Wide(unsigned __int128 value) {
        std::string digits;
        do {
            digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
            value /= 10;
        } while (value != 0);
        m_os << digits;
    }

    std::ostream& m_os;
    std::streamsize m_precision;
    bool m_first = true;
};

void PlanFields(Fields& fields, const exact::ExactPlanFigures& f) {
    fields("rounds", f.rounds)("averageWin", f.averageWin)("lostPercent", f.lostPercent)(
        "profitPercent", f.profitPercent)("cappedPercent", f.cappedPercent)("averageWagered", f.averageWagered)(
        "newBetPercent", f.newBetPercent)("netWinPercentiles", f.netWinPercentiles);
}

}  // namespace

}  // namespace dravolin::test

namespace dravolin::sim {

using test::Fields;

void PrintTo(const SimParams& p, std::ostream* os) {
    Fields{os}("bet", p.bet)("histogramGap", p.histogramGap)("newBet", p.newBet)("newBetBalance", p.newBetBalance)(
        "houseEdge", p.houseEdge)("bonus", p.bonus)("deposit", p.deposit)("wagerMultiple", p.wagerMultiple)(
        "rangeStart", p.rangeStart)("rangeEnd", p.rangeEnd)("wagerOnDeposit", p.wagerOnDeposit)(
        "wagerOnBonus", p.wagerOnBonus)("stickyBonus", p.stickyBonus)("simulationCount", p.simulationCount);
}

void PrintTo(const SimResults& r, std::ostream* os) {
    Fields{os}("averageWin", r.averageWin)("winProbability", r.winProbability)("inRangePercent", r.inRangePercent)(
        "newBetPercent", r.newBetPercent)("rounds", r.rounds)("reportText", r.reportText)("lostPercent", r.lostPercent)(
        "histogram", r.histogram);
}

void PrintTo(const OfferTerms& t, std::ostream* os) {
    Fields{os}("contributionPercent", t.contributionPercent)("maxCashout", t.maxCashout)("maxBet", t.maxBet);
}

void PrintTo(const FigureErrors& e, std::ostream* os) {
    Fields{os}("averageWin", e.averageWin)("lostPercent", e.lostPercent)("inRangePercent", e.inRangePercent)(
        "newBetPercent", e.newBetPercent);
}

void PrintTo(const OfferFigures& f, std::ostream* os) {
    Fields{os}("profitPercent", f.profitPercent)("cappedPercent", f.cappedPercent)("averageWagered", f.averageWagered);
}

void PrintTo(const OfferFigureErrors& e, std::ostream* os) {
    Fields{os}("profitPercent", e.profitPercent)("cappedPercent", e.cappedPercent);
}

void PrintTo(const Refusal& r, std::ostream* os) { Fields{os}("input", static_cast<int>(r.input))("reason", r.reason); }

void PrintTo(const Outcome& o, std::ostream* os) {
    Fields{os}("returnsCents", o.returnsCents)("probability", o.probability)("weight", o.weight);
}

void PrintTo(const Game& g, std::ostream* os) { Fields{os}("name", g.name)("outcomes", g.outcomes); }

void PrintTo(const GameStats& s, std::ostream* os) {
    Fields{os}("returnPercent", s.returnPercent)("playedReturnPercent", s.playedReturnPercent)("sdPerBet", s.sdPerBet)(
        "hitPercent", s.hitPercent);
}

}  // namespace dravolin::sim

namespace dravolin::engine {

void PrintTo(const RunStats& s, std::ostream* os) {
    test::Fields{os}("roundsPlayed", s.roundsPlayed)("keptSum", s.keptSum)("keptSquareSum", s.keptSquareSum)(
        "profitCount", s.profitCount)("cappedCount", s.cappedCount)("wageredSum", s.wageredSum);
}

}  // namespace dravolin::engine

namespace dravolin::exact {

void PrintTo(const NetWinPercentiles& p, std::ostream* os) {
    test::Fields{os}("p10", p.p10)("p25", p.p25)("p50", p.p50)("p75", p.p75)("p90", p.p90);
}

void PrintTo(const ExactPlanFigures& f, std::ostream* os) {
    test::Fields fields(os);
    test::PlanFields(fields, f);
}

void PrintTo(const ExactResults& e, std::ostream* os) {
    test::Fields fields(os);
    test::PlanFields(fields, e);
    fields("winThreshold", e.winThreshold)("winProbability", e.winProbability)("inRangePercent", e.inRangePercent)(
        "histogramPercent", e.histogramPercent)("netWinSD", e.netWinSD)("droppedMass", e.droppedMass)(
        "standardErrors", e.standardErrors)("offerStandardErrors", e.offerStandardErrors)(
        "wageringCost", e.wageringCost)("averageFinalBalance", e.averageFinalBalance);
}

}  // namespace dravolin::exact

namespace dravolin::plan {

void PrintTo(const Plan& p, std::ostream* os) {
    test::Fields{os}("bet", p.bet)("newBet", p.newBet)("onBalance", p.onBalance);
}

void PrintTo(const PlanFigures& f, std::ostream* os) {
    test::Fields fields(os);
    fields("plan", f.plan)("frontier", f.frontier);
    test::PlanFields(fields, f);
}

}  // namespace dravolin::plan
