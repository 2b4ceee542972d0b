#include "GameModels.h"

#include "game/BuiltInGames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <variant>

namespace dravolin::test {

using sim::Game;
using sim::OfferTerms;
using sim::SimParams;

SimParams Offer(std::uint32_t deposit, std::uint32_t bonus, std::uint32_t wagerMultiple, std::uint32_t bet,
                std::int32_t players, double houseEdge) {
    SimParams p;
    p.bet = bet;
    p.histogramGap = 25;
    p.newBet = sim::kBetSwitchOff;
    p.newBetBalance = sim::kBetSwitchOff;
    p.houseEdge = houseEdge;
    p.bonus = bonus;
    p.deposit = deposit;
    p.wagerMultiple = wagerMultiple;
    p.rangeStart = 0;
    p.rangeEnd = 100;
    p.wagerOnDeposit = 1;
    p.wagerOnBonus = 1;
    p.simulationCount = players;
    return p;
}

SimParams WithSwitch(SimParams p, std::int32_t newBet, std::int32_t onBalance) {
    p.newBet = newBet;
    p.newBetBalance = onBalance;
    return p;
}

SimParams WithRange(SimParams p, std::uint32_t from, std::uint32_t to, std::uint32_t gap) {
    p.rangeStart = from;
    p.rangeEnd = to;
    p.histogramGap = gap;
    return p;
}

SimParams WithGap(SimParams p, std::uint32_t gap) {
    p.histogramGap = gap;
    return p;
}

SimParams Players(SimParams p, std::int32_t count) {
    p.simulationCount = count;
    return p;
}

SimParams OnBonusOnly(SimParams p) {
    p.wagerOnDeposit = 0;
    return p;
}

SimParams OnDepositOnly(SimParams p) {
    p.wagerOnBonus = 0;
    return p;
}

SimParams Sticky(SimParams p) {
    p.stickyBonus = 1;
    return p;
}

OfferTerms Parachute(std::uint32_t cashBet, std::uint32_t cashOutAt, OfferTerms terms) {
    terms.bonusMode = sim::BonusMode::kParachute;
    terms.cashBet = cashBet;
    terms.cashOutAt = cashOutAt;
    return terms;
}

OfferTerms Cashback(std::uint32_t percent, std::uint32_t most, OfferTerms terms) {
    terms.cashbackPercent = percent;
    terms.cashbackMax = most;
    return terms;
}

const Game kFractions{"fractions", {{150, 0.3, {}}, {0, 0.45, {}}, {5000, 0.0, {}}, {100, 0.1, {}}, {275, 0.15, {}}}};
const Game kCoin{"coin", {{250, 0.4, {}}, {0, 0.6, {}}}};
const Game kThree{"three", {{0, 0.55, {}}, {100, 0.15, {}}, {300, 0.3, {}}}};
const Game kHalfBack{"half_back", {{50, 1.0, {}}}};

Game GameNamed(const std::string& name, std::initializer_list<Game> own) {
    if (name == sim::kEvenGameName) return sim::EvenGame();
    for (const Game& game : own) {
        if (game.name == name) return game;
    }
    for (const Game* game : {&kFractions, &kCoin, &kThree, &kHalfBack}) {
        if (game->name == name) return *game;
    }
    const auto found = game::FindGame(name);
    if (const auto* refusal = std::get_if<sim::Refusal>(&found)) {
        ADD_FAILURE() << refusal->reason;
        return {};
    }
    return std::get<Game>(found);
}

std::vector<std::int64_t> ModelThresholds(const Game& game) {
    std::vector<std::int64_t> thresholds;
    double running = 0.0;
    std::int64_t previous = 0;
    for (const sim::Outcome& outcome : game.outcomes) {
        running += outcome.probability;
        const double scaled = running * static_cast<double>(kDrawSpan);
        double whole = std::floor(scaled);
        const double part = scaled - whole;
        if (part > 0.5 || (part == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
        std::int64_t c = whole >= static_cast<double>(kDrawSpan) ? kDrawSpan : static_cast<std::int64_t>(whole);
        c = std::max(c, previous);
        thresholds.push_back(c);
        previous = c;
    }
    if (!thresholds.empty()) thresholds.back() = kDrawSpan;
    return thresholds;
}

std::vector<double> PlayedChances(const Game& game) {
    std::vector<double> played;
    std::int64_t previous = 0;
    for (const std::int64_t c : ModelThresholds(game)) {
        played.push_back(static_cast<double>(c - previous) / static_cast<double>(kDrawSpan));
        previous = c;
    }
    return played;
}

double PlayedWin(const Game& game) {
    const std::vector<std::int64_t> c = ModelThresholds(game);
    std::int64_t draws = 0;
    for (std::size_t k = 0; k < c.size(); ++k) {
        if (game.outcomes[k].returnsCents > 100) draws += c[k] - (k == 0 ? 0 : c[k - 1]);
    }
    return static_cast<double>(draws) / static_cast<double>(kDrawSpan);
}

double PlayedReturn(const Game& game) {
    const std::vector<double> played = PlayedChances(game);
    double total = 0.0;
    for (std::size_t k = 0; k < played.size(); ++k) total += played[k] * game.outcomes[k].returnsCents / 100.0;
    return total;
}

std::int32_t EvenWinDraws(double houseEdge) {
    const double win = (100.0 - houseEdge) * 0.005;
    const double scale = 1.0 / 32767.0;
    std::int32_t draws = 0;
    for (std::int32_t r = 0; r < 32768; ++r) {
        if (r * scale < win) ++draws;
    }
    return draws;
}

std::uint64_t Requirement(const sim::RunInputs& inputs) {
    const SimParams& p = inputs.params;
    std::uint32_t total = 0;
    if (p.wagerOnBonus != 0) total += p.wagerMultiple * p.bonus;
    if (p.wagerOnDeposit != 0) total += p.wagerMultiple * p.deposit;
    return std::uint64_t{total} * 100 / inputs.terms.contributionPercent;
}

std::int64_t CashbackOf(const OfferTerms& terms, std::int64_t depositCents, std::int64_t cashCents) {
    if (terms.cashbackPercent == 0 || cashCents >= depositCents) return 0;
    const std::int64_t back = (depositCents - cashCents) * terms.cashbackPercent / 100;
    const std::int64_t most = std::int64_t{terms.cashbackMax} * 100;
    return terms.cashbackMax != 0 && back > most ? most : back;
}

}  // namespace dravolin::test
