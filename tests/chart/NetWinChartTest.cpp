#include "chart/NetWinChart.h"

#include "decimal/DecimalText.h"
#include "exact/ExactModel.h"
#include "game/BuiltInGames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace dravolin::chart {
namespace {

sim::RunInputs With(const std::function<void(sim::RunInputs&)>& change) {
    sim::RunInputs inputs;
    change(inputs);
    return inputs;
}

// A distribution with more steps than an answer keeps is thinned to exact points between
// which the share moves by at most 2 / kDistributionPoints.
constexpr double kThinned = 100.0 * 2.0 / (exact::kDistributionPoints - 2);

struct Offer {
    const char* name;
    sim::RunInputs inputs;
    double off = 1e-9;  // percent
};

// The chart reads the distribution the answer carries: at $0 and at each percentile it must
// agree with the figures the answer works out on their own.
TEST(NetWinChart, DistributionAgreesWithTheStatedFigures) {
    const Offer offers[] = {
        {"defaults", {}},
        {"sticky_capped", With([](sim::RunInputs& r) {
             r.params.stickyBonus = 1;
             r.terms.maxCashout = 250;
         })},
        {"video_poker",
         With([](sim::RunInputs& r) { r.game = std::get<sim::Game>(game::FindGame("jacks-or-better-9-6")); }),
         kThinned},
        {"parachute_with_cashback", With([](sim::RunInputs& r) {
             r.terms.bonusMode = sim::BonusMode::kParachute;
             r.terms.cashBet = 100;
             r.terms.cashOutAt = 200;
             r.terms.cashbackPercent = 10;
         })},
    };
    for (const Offer& offer : offers) {
        SCOPED_TRACE(offer.name);
        const exact::ExactResults answer = exact::ComputeExact(offer.inputs);
        ASSERT_GE(answer.netWinDistribution.size(), 2u);
        ASSERT_LE(answer.netWinDistribution.size(), exact::kDistributionPoints);
        const double off = offer.off;
        EXPECT_NEAR(AtMostPercent(answer, 0.0), 100.0 - answer.profitPercent, off);
        const double shares[] = {10, 25, 50, 75, 90};
        const double at[] = {answer.netWinPercentiles.p10, answer.netWinPercentiles.p25, answer.netWinPercentiles.p50,
                             answer.netWinPercentiles.p75, answer.netWinPercentiles.p90};
        for (std::size_t i = 0; i < std::size(shares); ++i) {
            // The smallest net win with at least that share at or below it.
            EXPECT_GE(AtMostPercent(answer, at[i]), shares[i] - off) << at[i];
            EXPECT_LT(AtMostPercent(answer, std::nextafter(at[i], -INFINITY)), shares[i] + off) << at[i];
        }
        const std::string svg = NetWinSvg(answer, "caption");
        EXPECT_NE(svg.find(decimal::FormatFixedHalfUp(answer.profitPercent, 2) + "% end ahead"), std::string::npos);
        EXPECT_NE(svg.find("<polyline class=\"cdf\""), std::string::npos);
    }
}

}  // namespace
}  // namespace dravolin::chart
