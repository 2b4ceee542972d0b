#pragma once

// The figures of an exact answer from its final distributions: what every game shares once
// its final balances are judged.

#include "exact/ExactResults.h"
#include "sim/GameKinds.h"
#include "sim/OfferTerms.h"
#include "sim/RunRules.h"
#include "sim/SimRecords.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace dravolin::exact {

// The final distribution of one halfway group, summed up. Shares are fractions.
struct Tally {
    double lost = 0.0;
    double inRange = 0.0;
    double switched = 0.0;
    std::array<double, sim::kHistogramBuckets> buckets{};
    double meanKept = 0.0;
    double keptVariance = 0.0;
    double dropped = 0.0;
    double profit = 0.0;
    double capped = 0.0;
    double wagered = 0.0;  // dollars
    double meanBalance = 0.0;
    std::vector<std::pair<double, double>> cash;  // kept cash after the cap, cashback added, probability
    double withdrawn = 0.0;
    double bonusPlayed = 0.0;
    double cashback = 0.0;  // dollars
    double expired = 0.0;
    double rounds = 0.0;  // played per player, every round counted
};

// The cash a player of `score` takes home in dollars, cashback added, and the cashback alone.
// `centsPerUnit` is 100 for a game counted in dollars, 1 for one counted in cents.
struct TakeHome {
    double dollars;
    double cashback;
    bool profit;  // above the deposit
};

inline TakeHome TakeHomeOf(const sim::PlayerScore& score, const sim::OfferTerms& terms, std::int64_t depositCents,
                           std::int64_t centsPerUnit) {
    const std::int64_t kept = score.cash * centsPerUnit;
    if (terms.cashbackPercent == 0) {
        const double dollars =
            centsPerUnit == 100 ? static_cast<double>(score.cash) : static_cast<double>(score.cash) / 100.0;
        return {dollars, 0.0, kept > depositCents};
    }
    const std::int64_t back = sim::CashbackCents(terms, depositCents, kept);
    return {static_cast<double>(kept + back) / 100.0, static_cast<double>(back) / 100.0, kept + back > depositCents};
}

// Adds `mass` of the players who end on `balance` to `t`, scored `score`; in range and in
// histogram counter `bucket` as the game's judge says.
inline void AddFinal(Tally& t, const TakeHome& home, const sim::PlayerScore& score, double balanceDollars, bool inRange,
                     int bucket, bool switched, double mass) {
    if (score.Lost()) t.lost += mass;
    if (inRange) t.inRange += mass;
    if (switched) t.switched += mass;
    if (bucket >= 0) t.buckets[bucket] += mass;
    if (score.Capped()) t.capped += mass;
    if (home.profit) t.profit += mass;
    t.meanKept += mass * home.dollars;
    t.meanBalance += mass * balanceDollars;
    t.cash.emplace_back(home.dollars, mass);
    t.cashback += mass * home.cashback;
}

// One final balance as a tally takes it: in the game's money, with the bet in force and how
// the play ended.
struct Final {
    std::int64_t balance;
    std::uint32_t bet;
    double mass;
    sim::Ending ending;
    bool switched;
};

// The tally of the players whose finals `visitAll(visit)` calls `visit` with, judged by the
// kind's `judge`: twice, the mean first, then the spread around it.
template <class Kind, class VisitAll>
Tally TallyFinals(const typename Kind::Judge& judge, const sim::RunInputs& inputs, VisitAll&& visitAll) {
    const std::int64_t deposit = std::int64_t{inputs.params.deposit} * 100;
    const auto takeHome = [&](const sim::PlayerScore& score) {
        return TakeHomeOf(score, inputs.terms, deposit, Kind::kCentsPerUnit);
    };
    Tally t;
    visitAll([&](const Final& f) {
        const sim::PlayerScore score = sim::Settle(judge, f.ending, f.balance, f.bet);
        const auto money = static_cast<typename Kind::Money>(f.balance);
        AddFinal(t, takeHome(score), score, static_cast<double>(f.balance * Kind::kCentsPerUnit) / 100.0,
                 judge.InRange(money), judge.Bucket(money), f.switched, f.mass);
        if (f.ending == sim::Ending::kWithdrawn) t.withdrawn += f.mass;
        if (f.ending == sim::Ending::kExpired) t.expired += f.mass;
    });
    visitAll([&](const Final& f) {
        const double offset = takeHome(sim::Settle(judge, f.ending, f.balance, f.bet)).dollars - t.meanKept;
        t.keptVariance += f.mass * offset * offset;
    });
    return t;
}

// The figures of a run whose groups of `players` ended as `tallies` (in dollars), on top of
// `base` (rounds and win probability). A dollar wagered costs the players `costPerDollar` on
// average.
ExactResults Mix(const ExactResults& base, const sim::SimParams& params, const std::vector<std::int64_t>& players,
                 std::vector<Tally>& tallies, double costPerDollar);

// What a run without players leaves: 0 / count shares, and no spread to speak of.
ExactResults WithoutPlayers(const sim::SimParams& params, ExactResults exact, double costPerDollar);

}  // namespace dravolin::exact
