// The exact figures of free spins, checked against every path of spins and rounds played out
// afresh from the rules on small offers, and against seeded runs of a built-in slot.

#include "GameModels.h"
#include "TestSupport.h"

#include "engine/Engine.h"
#include "engine/OfferFigures.h"
#include "exact/ExactModel.h"
#include "sim/Game.h"
#include "sim/OfferTerms.h"
#include "sim/RunRules.h"
#include "sim/TermsCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace dravolin::exact {
namespace {

using sim::Game;
using sim::OfferTerms;
using sim::RunInputs;
using sim::SimParams;

OfferTerms Spins(std::uint32_t spins, std::uint32_t stakeCents, OfferTerms terms = {}) {
    terms.freeSpins = spins;
    terms.spinStakeCents = stakeCents;
    return terms;
}

// An offer of free spins: no bonus of its own.
SimParams SpinOffer(std::uint32_t deposit, std::uint32_t wagerMultiple, std::uint32_t bet) {
    return test::Offer(deposit, 0, wagerMultiple, bet, 1000, 2.7);
}

struct Paid {
    std::int64_t returnsCents;
    double chance;
};

// A game's outcomes as the draw plays them; the even game's two from its winning draws.
std::vector<Paid> PaidOf(const Game& game, double houseEdge) {
    if (sim::IsEven(game)) {
        const double win = test::EvenWinDraws(houseEdge) / 32768.0;
        return {{200, win}, {0, 1.0 - win}};
    }
    const std::vector<double> chances = test::PlayedChances(game);
    std::vector<Paid> paid;
    for (std::size_t k = 0; k < chances.size(); ++k) paid.push_back({game.outcomes[k].returnsCents, chances[k]});
    return paid;
}

// The figures as fractions and dollars, summed over every path.
struct Expected {
    double averageWin = 0.0;
    double lost = 0.0;
    double profit = 0.0;
    double capped = 0.0;
    double wagered = 0.0;
    double spinWinnings = 0.0;
    double noSpinWin = 0.0;
};

// Every spin, then every round the winnings' wagering asks, as the rules say: the winnings floored
// to the cent per spin, the rounds the WR x (deposit + winnings) over bet x contribution, a player
// below the bet lost, the cap on what is kept.
class PathCount {
public:
    explicit PathCount(const RunInputs& in)
        : m_in(in), m_spins(PaidOf(sim::SpinGameOf(in), in.params.houseEdge)),
          m_rounds(PaidOf(in.game, in.params.houseEdge)) {}

    Expected Count() {
        Spin(0, 0, 1.0);
        m_e.averageWin -= m_in.params.deposit;
        return m_e;
    }

private:
    void Spin(std::uint32_t done, std::int64_t won, double chance) {
        if (done == m_in.terms.freeSpins) return Wager(won, chance);
        for (const Paid& paid : m_spins) {
            if (paid.chance == 0.0) continue;
            Spin(done + 1, won + m_in.terms.spinStakeCents * paid.returnsCents / 100, chance * paid.chance);
        }
    }

    void Wager(std::int64_t won, double chance) {
        const SimParams& p = m_in.params;
        m_e.spinWinnings += chance * static_cast<double>(won) / 100.0;
        if (won == 0) m_e.noSpinWin += chance;
        std::int64_t owed = 0;
        if (p.wagerOnDeposit != 0) owed += std::int64_t{p.deposit} * 100;
        if (p.wagerOnBonus != 0) owed += won;
        const std::int64_t rounds = owed * p.wagerMultiple / (std::int64_t{p.bet} * m_in.terms.contributionPercent);
        Play(std::int64_t{p.deposit} * 100 + won, rounds, chance);
    }

    void Play(std::int64_t balance, std::int64_t left, double chance) {
        const std::int64_t bet = std::int64_t{m_in.params.bet} * 100;
        if (left == 0 || balance < bet) return Settle(balance, chance);
        m_e.wagered += chance * m_in.params.bet;
        for (const Paid& paid : m_rounds) {
            if (paid.chance == 0.0) continue;
            Play(balance + bet * (paid.returnsCents - 100) / 100, left - 1, chance * paid.chance);
        }
    }

    void Settle(std::int64_t balance, double chance) {
        const std::int64_t bet = std::int64_t{m_in.params.bet} * 100;
        if (balance < bet) {
            m_e.lost += chance;
            return;
        }
        const std::int64_t cap = std::int64_t{m_in.terms.maxCashout} * 100;
        const std::int64_t cash = cap != 0 ? std::min(balance, cap) : balance;
        if (cash != balance) m_e.capped += chance;
        if (cash > std::int64_t{m_in.params.deposit} * 100) m_e.profit += chance;
        m_e.averageWin += chance * static_cast<double>(cash) / 100.0;
    }

    const RunInputs& m_in;
    std::vector<Paid> m_spins;
    std::vector<Paid> m_rounds;
    Expected m_e;
};

struct SmallCase {
    const char* name;
    RunInputs inputs;
};

RunInputs WithSpinGame(RunInputs in, const Game& game) {
    in.spinGame = game;
    return in;
}

RunInputs Contribution(RunInputs in, std::uint32_t percent) {
    in.terms.contributionPercent = percent;
    return in;
}

RunInputs Capped(RunInputs in, std::uint32_t most) {
    in.terms.maxCashout = most;
    return in;
}

TEST(FreeSpinsExact, AgreesWithEveryPath) {
    const SmallCase cases[] = {
        // 0.33 x 2.5 = 0.825: floored to 82 cents a win.
        {"coin_spins_floored", {SpinOffer(1, 2, 1), Spins(3, 33), test::kThree, test::kCoin}},
        // Fractional returns floor apart: 0.70 x 1.5 = 1.05, 0.70 x 2.75 = 1.925.
        {"fractions_no_deposit", {test::OnBonusOnly(SpinOffer(0, 1, 1)), Spins(3, 70), test::kCoin, test::kFractions}},
        {"deposit_only", {test::OnDepositOnly(SpinOffer(2, 2, 1)), Spins(2, 50), test::kThree, test::kThree}},
        {"even_game_both", {SpinOffer(2, 1, 1), Spins(4, 50), sim::EvenGame()}},
        {"part_contribution", Contribution({SpinOffer(1, 2, 1), Spins(2, 40), test::kCoin, test::kThree}, 50)},
        {"capped", Capped({SpinOffer(1, 1, 1), Spins(2, 120), test::kThree, test::kCoin}, 3)},
        {"even_spins_paytable_rounds", WithSpinGame({SpinOffer(0, 2, 1), Spins(5, 30), test::kThree}, sim::EvenGame())},
    };
    for (const SmallCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(sim::CheckTerms(c.inputs));
        ASSERT_FALSE(CheckExact(c.inputs));
        const Expected expected = PathCount(c.inputs).Count();
        const ExactResults e = ComputeExact(c.inputs);
        // Dollars and percentage points: sums of the same products in another order.
        constexpr double kClose = 1e-10;
        EXPECT_NEAR(e.averageWin, expected.averageWin, kClose);
        EXPECT_NEAR(e.lostPercent, 100.0 * expected.lost, kClose);
        EXPECT_NEAR(e.profitPercent, 100.0 * expected.profit, kClose);
        EXPECT_NEAR(e.cappedPercent, 100.0 * expected.capped, kClose);
        EXPECT_NEAR(e.averageWagered, expected.wagered, kClose);
        EXPECT_NEAR(e.spinWinnings, expected.spinWinnings, kClose);
        EXPECT_NEAR(e.noSpinWinPercent, 100.0 * expected.noSpinWin, kClose);
        EXPECT_LT(e.droppedMass, 1e-20);
    }
}

// A player with no deposit whose spins won less than the bet keeps nothing, and plays nothing.
TEST(FreeSpinsExact, WinningsBelowTheBetAreLost) {
    // A win brings 0.19 x 2.5 = 0.475, floored to 0.47: two bring 0.94, under a $1 bet.
    const RunInputs in{SpinOffer(0, 10, 1), Spins(2, 19), test::kCoin};
    const ExactResults e = ComputeExact(in);
    const double win = test::PlayedChances(test::kCoin).front();
    EXPECT_DOUBLE_EQ(e.lostPercent, 100.0);
    EXPECT_DOUBLE_EQ(e.averageWagered, 0.0);
    EXPECT_NEAR(e.spinWinnings, 2 * 0.47 * win, 1e-12);
    EXPECT_NEAR(e.noSpinWinPercent, 100.0 * (1.0 - win) * (1.0 - win), 1e-10);
}

TEST(FreeSpinsExact, StickyWinningsAreRefused) {
    const RunInputs in{test::Sticky(SpinOffer(0, 10, 1)), Spins(2, 20), test::kCoin};
    ASSERT_FALSE(sim::CheckTerms(in));
    const auto refusal = CheckExact(in);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->reason,
              "a sticky bonus won by free spins comes off each player's own winnings, which an exact "
              "answer does not follow");
}

// Seeded runs of the built-in slot agree with the exact answer within their standard errors.
TEST(FreeSpinsExact, RunsAgree) {
    struct RunCase {
        const char* name;
        RunInputs inputs;
    };
    const Game steady = test::GameNamed("slot-example-steady");
    // Short wagering keeps the slot's long walks, and the test, short.
    const RunCase cases[] = {
        {"slot_no_deposit", {test::Players(SpinOffer(0, 5, 1), 10000), Spins(5, 20), steady}},
        {"even_with_deposit",
         {test::Players(SpinOffer(10, 3, 1), 10000), Spins(20, 10), sim::EvenGame(), test::kThree}},
        // Up to $2 bets once the balance reaches $20.
        {"bet_switch",
         {test::WithSwitch(test::Players(SpinOffer(10, 3, 1), 10000), 2, 20), Spins(10, 50), steady, test::kThree}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(CheckExact(c.inputs));
        const ExactResults e = ComputeExact(c.inputs);
        sim::SimResults r;
        sim::PrepareRun(c.inputs, r);
        const engine::RunStats stats = engine::RunSimulations({c.inputs, 7}, r);
        const sim::OfferFigures f = engine::RunOfferFigures(c.inputs.params, stats);
        const double n = c.inputs.params.simulationCount;
        EXPECT_NEAR(r.averageWin, e.averageWin, 4.0 * e.netWinSD / std::sqrt(n));
        EXPECT_NEAR(r.lostPercent, e.lostPercent, 4.0 * e.standardErrors.lostPercent);
        EXPECT_NEAR(r.newBetPercent, e.newBetPercent, 4.0 * e.standardErrors.newBetPercent);
        EXPECT_NEAR(f.profitPercent, e.profitPercent, 4.0 * e.offerStandardErrors.profitPercent);
        EXPECT_NEAR(f.noSpinWinPercent, e.noSpinWinPercent, 4.0 * e.offerStandardErrors.noSpinWinPercent);
        // No spin here brings more than 501 x its stake: the winnings' spread is at most that x sqrt(spins).
        const double most = 501.0 * c.inputs.terms.spinStakeCents / 100.0;
        EXPECT_NEAR(f.spinWinnings, e.spinWinnings, 4.0 * most * std::sqrt(c.inputs.terms.freeSpins / n));
        EXPECT_GT(e.spinWinnings, 0.0);
    }
}

}  // namespace
}  // namespace dravolin::exact
