#include "TestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <ostream>
#include <ranges>
#include <string>
#include <type_traits>

// Each record is taken apart by position where it has no base: a field added to it stops this
// compiling until it is printed too.

namespace dravolin::test {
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
        Value(value);
        return *this;
    }

private:
    template <class T>
    void Value(const T& value) {
        if constexpr (std::is_same_v<T, unsigned __int128>) {
            std::string digits;
            unsigned __int128 rest = value;
            do {
                digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(rest % 10)));
                rest /= 10;
            } while (rest != 0);
            m_os << digits;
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
    }

    std::ostream& m_os;
    std::streamsize m_precision;
    bool m_first = true;
};

void PlanFigureFields(Fields& fields, const exact::ExactPlanFigures& f) {
    // Every member of the offer's figures: one added there must be printed here.
    const sim::OfferFigures& offer = f;
    const auto& [profitPercent, cappedPercent, averageWagered, withdrawnPercent, bonusPlayedPercent, averageCashback,
                 hoursPlayed, expiredPercent, spinWinnings, noSpinWinPercent] = offer;
    fields("rounds", f.rounds)("averageWin", f.averageWin)("lostPercent", f.lostPercent)(
        "profitPercent", profitPercent)("cappedPercent", cappedPercent)("averageWagered", averageWagered)(
        "newBetPercent", f.newBetPercent)("netWinPercentiles", f.netWinPercentiles)(
        "withdrawnPercent", withdrawnPercent)("bonusPlayedPercent", bonusPlayedPercent)(
        "averageCashback", averageCashback)("hoursPlayed", hoursPlayed)("expiredPercent", expiredPercent)(
        "spinWinnings", spinWinnings)("noSpinWinPercent", noSpinWinPercent);
}

}  // namespace

void PrintTo(const ResultsBits& b, std::ostream* os) {
    Fields{os}("index", b.index)("averageWin", std::bit_cast<double>(b.averageWin))(
        "winProbability", std::bit_cast<double>(b.winProbability))("inRangePercent",
                                                                   std::bit_cast<double>(b.inRangePercent))(
        "newBetPercent", std::bit_cast<double>(b.newBetPercent))("lostPercent", std::bit_cast<double>(b.lostPercent))(
        "rounds", b.rounds)("histogram", b.histogram)("reportText", b.reportText);
}

}  // namespace dravolin::test

namespace dravolin::sim {

using test::Fields;

void PrintTo(const SimParams& p, std::ostream* os) {
    const auto& [bet, histogramGap, newBet, newBetBalance, houseEdge, bonus, deposit, wagerMultiple, rangeStart,
                 rangeEnd, wagerOnDeposit, wagerOnBonus, stickyBonus, simulationCount] = p;
    Fields{os}("bet", bet)("histogramGap", histogramGap)("newBet", newBet)("newBetBalance", newBetBalance)(
        "houseEdge", houseEdge)("bonus", bonus)("deposit", deposit)("wagerMultiple", wagerMultiple)(
        "rangeStart", rangeStart)("rangeEnd", rangeEnd)("wagerOnDeposit", wagerOnDeposit)("wagerOnBonus", wagerOnBonus)(
        "stickyBonus", stickyBonus)("simulationCount", simulationCount);
}

void PrintTo(const SimResults& r, std::ostream* os) {
    const auto& [averageWin, winProbability, inRangePercent, newBetPercent, rounds, reportText, lostPercent,
                 histogram] = r;
    Fields{os}("averageWin", averageWin)("winProbability", winProbability)("inRangePercent", inRangePercent)(
        "newBetPercent", newBetPercent)("rounds", rounds)("reportText", reportText)("lostPercent", lostPercent)(
        "histogram", histogram);
}

void PrintTo(const OfferTerms& t, std::ostream* os) {
    const auto& [contributionPercent, maxCashout, maxBet, parachute, cashBet, cashOutAt, cashbackPercent, cashbackMax,
                 roundsPerHour, hours, freeSpins, spinStakeCents] = t;
    Fields{os}("contributionPercent", contributionPercent)("maxCashout", maxCashout)("maxBet", maxBet)(
        "parachute", parachute)("cashBet", cashBet)("cashOutAt", cashOutAt)("cashbackPercent", cashbackPercent)(
        "cashbackMax", cashbackMax)("roundsPerHour", roundsPerHour)("hours", hours)("freeSpins", freeSpins)(
        "spinStakeCents", spinStakeCents);
}

void PrintTo(const FigureErrors& e, std::ostream* os) {
    const auto& [averageWin, lostPercent, inRangePercent, newBetPercent] = e;
    Fields{os}("averageWin", averageWin)("lostPercent", lostPercent)("inRangePercent", inRangePercent)("newBetPercent",
                                                                                                       newBetPercent);
}

void PrintTo(const OfferFigures& f, std::ostream* os) {
    const auto& [profitPercent, cappedPercent, averageWagered, withdrawnPercent, bonusPlayedPercent, averageCashback,
                 hoursPlayed, expiredPercent, spinWinnings, noSpinWinPercent] = f;
    Fields{os}("profitPercent", profitPercent)("cappedPercent", cappedPercent)("averageWagered", averageWagered)(
        "withdrawnPercent", withdrawnPercent)("bonusPlayedPercent", bonusPlayedPercent)(
        "averageCashback", averageCashback)("hoursPlayed", hoursPlayed)("expiredPercent", expiredPercent)(
        "spinWinnings", spinWinnings)("noSpinWinPercent", noSpinWinPercent);
}

void PrintTo(const OfferFigureErrors& e, std::ostream* os) {
    const auto& [profitPercent, cappedPercent, withdrawnPercent, bonusPlayedPercent, expiredPercent, noSpinWinPercent] =
        e;
    Fields{os}("profitPercent", profitPercent)("cappedPercent", cappedPercent)("withdrawnPercent", withdrawnPercent)(
        "bonusPlayedPercent", bonusPlayedPercent)("expiredPercent", expiredPercent)("noSpinWinPercent",
                                                                                    noSpinWinPercent);
}

void PrintTo(const Refusal& r, std::ostream* os) {
    const auto& [input, reason] = r;
    Fields{os}("input", static_cast<int>(input))("reason", reason);
}

void PrintTo(const Outcome& o, std::ostream* os) {
    const auto& [returnsCents, probability, weight] = o;
    Fields{os}("returnsCents", returnsCents)("probability", probability)("weight", weight);
}

void PrintTo(const FinalHands& h, std::ostream* os) {
    const auto& [names, tiedDeals] = h;
    Fields{os}("names", names)("tiedDeals", tiedDeals);
}

void PrintTo(const Game& g, std::ostream* os) {
    const auto& [name, outcomes, finalHands] = g;
    Fields{os}("name", name)("outcomes", outcomes)("finalHands", finalHands);
}

void PrintTo(const GameStats& s, std::ostream* os) {
    const auto& [returnPercent, playedReturnPercent, sdPerBet, hitPercent] = s;
    Fields{os}("returnPercent", returnPercent)("playedReturnPercent", playedReturnPercent)("sdPerBet", sdPerBet)(
        "hitPercent", hitPercent);
}

}  // namespace dravolin::sim

namespace dravolin::engine {

void PrintTo(const RunStats& s, std::ostream* os) {
    const auto& [roundsPlayed, drawsPerRound, keptSum, keptSquareSum, keptMean, keptSpread, keptInCents, withdrawnCount,
                 bonusPlayedCount, cashbackSum, profitCount, cappedCount, wageredSum, expiredCount, spinCentsSum,
                 noSpinWinCount] = s;
    test::Fields{os}("roundsPlayed", roundsPlayed)("drawsPerRound", drawsPerRound)("keptSum", keptSum)(
        "keptSquareSum", keptSquareSum)("keptMean", keptMean)("keptSpread", keptSpread)("keptInCents", keptInCents)(
        "withdrawnCount", withdrawnCount)("bonusPlayedCount", bonusPlayedCount)("cashbackSum", cashbackSum)(
        "profitCount", profitCount)("cappedCount", cappedCount)("wageredSum", wageredSum)("expiredCount", expiredCount)(
        "spinCentsSum", spinCentsSum)("noSpinWinCount", noSpinWinCount);
}

}  // namespace dravolin::engine

namespace dravolin::exact {

void PrintTo(const NetWinPercentiles& p, std::ostream* os) {
    const auto& [p10, p25, p50, p75, p90] = p;
    test::Fields{os}("p10", p10)("p25", p25)("p50", p50)("p75", p75)("p90", p90);
}

void PrintTo(const ExactPlanFigures& f, std::ostream* os) {
    test::Fields fields(os);
    test::PlanFigureFields(fields, f);
}

void PrintTo(const ExactResults& e, std::ostream* os) {
    test::Fields fields(os);
    test::PlanFigureFields(fields, e);
    fields("winThreshold", e.winThreshold)("winProbability", e.winProbability)("inRangePercent", e.inRangePercent)(
        "histogramPercent", e.histogramPercent)("netWinSD", e.netWinSD)("droppedMass", e.droppedMass)(
        "standardErrors", e.standardErrors)("offerStandardErrors", e.offerStandardErrors)(
        "wageringCost", e.wageringCost)("averageFinalBalance", e.averageFinalBalance);
}

}  // namespace dravolin::exact

namespace dravolin::plan {

void PrintTo(const Plan& p, std::ostream* os) {
    const auto& [bet, newBet, onBalance, game, cashBet, cashOutAt] = p;
    test::Fields{os}("bet", bet)("newBet", newBet)("onBalance", onBalance)("game", game)("cashBet", cashBet)(
        "cashOutAt", cashOutAt);
}

void PrintTo(const PlanFigures& f, std::ostream* os) {
    test::Fields fields(os);
    fields("plan", f.plan)("frontier", f.frontier);
    test::PlanFigureFields(fields, f);
}

}  // namespace dravolin::plan
