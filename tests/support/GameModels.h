#pragma once

// What the engine and exact tests of games and bonus modes build their cases and models from:
// offers put together a term at a time, the test games, and the draw of a paytable written out
// afresh from the rules.

#include "sim/Game.h"
#include "sim/OfferTerms.h"
#include "sim/SimRecords.h"
#include "sim/constants.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace dravolin::test {

// deposit, bonus, WR, bet and players; the rest off: no switch, range 0..100, gap 25, WR on both.
sim::SimParams Offer(std::uint32_t deposit, std::uint32_t bonus, std::uint32_t wagerMultiple, std::uint32_t bet,
                     std::int32_t players, double houseEdge = sim::kDefaultHouseEdge);
sim::SimParams WithSwitch(sim::SimParams p, std::int32_t newBet, std::int32_t onBalance);
sim::SimParams WithRange(sim::SimParams p, std::uint32_t from, std::uint32_t to, std::uint32_t gap);
sim::SimParams WithGap(sim::SimParams p, std::uint32_t gap);
sim::SimParams Players(sim::SimParams p, std::int32_t count);
sim::SimParams OnBonusOnly(sim::SimParams p);
sim::SimParams OnDepositOnly(sim::SimParams p);
sim::SimParams Sticky(sim::SimParams p);
sim::OfferTerms Parachute(std::uint32_t cashBet, std::uint32_t cashOutAt, sim::OfferTerms terms = {});
sim::OfferTerms Cashback(std::uint32_t percent, std::uint32_t most, sim::OfferTerms terms = {});

// Fractional returns, a push, an outcome that never comes and chances that are no multiples of 2^-30.
extern const sim::Game kFractions;
// Two outcomes, one with a fractional return.
extern const sim::Game kCoin;
// Loses the whole stake, pushes or returns three times it: every step of a walk is -1, 0 or +2.
extern const sim::Game kThree;
// Every round gives back half the stake: the balance falls by half the bet, to the cent.
extern const sim::Game kHalfBack;

// The game of that name: the even game, one of `own` or of the games above, or a built-in one.
sim::Game GameNamed(const std::string& name, std::initializer_list<sim::Game> own = {});

// A paytable's draw: 2^30 values, two generator words a round.
inline constexpr std::int64_t kDrawSpan = std::int64_t{1} << 30;

// C_k: the running sum of the chances times 2^30, rounded half to even, never below the one
// before nor above 2^30; the last is 2^30. Outcome k is drawn for C_{k-1} <= u < C_k.
std::vector<std::int64_t> ModelThresholds(const sim::Game& game);
// Each outcome's chance as the draw plays it, (C_k - C_{k-1}) / 2^30.
std::vector<double> PlayedChances(const sim::Game& game);
// The share of draws that return more than the stake.
double PlayedWin(const sim::Game& game);
// The return per unit staked as the draw plays it.
double PlayedReturn(const sim::Game& game);

// The even game's winning draws: r wins when r x (1/32767 as a double) is below (100 - edge) x 0.005.
std::int32_t EvenWinDraws(double houseEdge);

// The wagering in dollars: the 32-bit total x 100 over the contribution, truncating.
std::uint64_t Requirement(const sim::RunInputs& inputs);

// Cents paid back: the percent of what the cash falls short of the deposit, rounded down, at
// most the limit.
std::int64_t CashbackOf(const sim::OfferTerms& terms, std::int64_t depositCents, std::int64_t cashCents);

}  // namespace dravolin::test
