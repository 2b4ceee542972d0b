#include "sim/Game.h"

#include <algorithm>
#include <cmath>

namespace dravolin::sim {
namespace {

// Error-free transforms: s + e is exactly a + b, p + e exactly a x b. fma is correctly rounded
// on every machine, so the figures stay the same bit for bit.
void TwoSum(double a, double b, double& s, double& e) {
    s = a + b;
    const double bPart = s - a;
    e = (a - (s - bPart)) + (b - bPart);
}

void TwoProduct(double a, double b, double& p, double& e) {
    p = a * b;
    e = std::fma(a, b, -p);
}

// A sum carried in double-double (Ogita, Rump and Oishi's Dot2): as accurate as summing in twice
// the precision and rounding once, which keeps a 1e-9 jackpot beside a 0.4 loss.
class CompensatedSum {
public:
    void Add(double x) {
        double e = 0.0;
        TwoSum(m_high, x, m_high, e);
        m_low += e;
    }

    // Adds a x (b + bLow).
    void AddProduct(double a, double b, double bLow = 0.0) {
        double p = 0.0, e = 0.0;
        TwoProduct(a, b, p, e);
        Add(p);
        m_low += e + a * bLow;
    }

    double Value() const { return m_high + m_low; }

    // The sum as an unevaluated pair high + low with |low| at most half an ulp of high.
    void Split(double& high, double& low) const { TwoSum(m_high, m_low, high, low); }

private:
    double m_high = 0.0;
    double m_low = 0.0;
};

int BitLength(WeightTotal value) {
    int bits = 0;
    for (; value != 0; value >>= 1) ++bits;
    return bits;
}

constexpr double kOutcomeSpan = static_cast<double>(kOutcomeDrawCount);

}  // namespace

Game EvenGame() { return Game{std::string(kEvenGameName), {}}; }

double WeightShare(std::uint64_t weight, WeightTotal total) {
    if (weight == 0) return 0.0;
    // Scale the quotient to 54 bits: 53 to keep and one to round on, with the remainder telling
    // an exact half from a little more. weight <= total keeps the shifted weight below 2^126.
    int shift = 54 + BitLength(total) - BitLength(weight);  // the quotient lands in (2^53, 2^55)
    WeightTotal quotient = (WeightTotal{weight} << shift) / total;
    if (quotient >> 54 != 0) {
        --shift;
        quotient = (WeightTotal{weight} << shift) / total;
    }
    const bool inexact = (WeightTotal{weight} << shift) % total != 0;
    auto mantissa = static_cast<std::uint64_t>(quotient >> 1);
    const bool half = (quotient & 1) != 0;
    if (half && (inexact || (mantissa & 1) != 0)) ++mantissa;
    return std::ldexp(static_cast<double>(mantissa), 1 - shift);
}

std::vector<std::uint32_t> DrawThresholds(const Game& game) {
    std::vector<std::uint32_t> thresholds;
    thresholds.reserve(game.outcomes.size());
    double sum = 0.0;
    std::uint32_t previous = 0;
    for (const Outcome& outcome : game.outcomes) {
        sum += outcome.probability;
        // Exact: a power of two scales without rounding, so only nearbyint rounds (half to even).
        const double scaled = std::nearbyint(sum * kOutcomeSpan);
        // Clamped before the cast, which also keeps a NaN sum at the threshold before.
        std::uint32_t threshold = previous;
        if (scaled >= kOutcomeSpan) {
            threshold = kOutcomeDrawCount;
        } else if (scaled > previous) {
            threshold = static_cast<std::uint32_t>(scaled);
        }
        thresholds.push_back(threshold);
        previous = threshold;
    }
    // A sum a hair short of 1 must not leave draws that pick no outcome.
    if (!thresholds.empty()) thresholds.back() = kOutcomeDrawCount;
    return thresholds;
}

std::size_t OutcomeOfDraw(std::uint32_t u, const std::vector<std::uint32_t>& thresholds) {
    return static_cast<std::size_t>(std::upper_bound(thresholds.begin(), thresholds.end(), u) - thresholds.begin());
}

std::vector<double> PlayedProbabilities(const Game& game) {
    const std::vector<std::uint32_t> thresholds = DrawThresholds(game);
    std::vector<double> played;
    played.reserve(thresholds.size());
    std::uint32_t previous = 0;
    for (const std::uint32_t threshold : thresholds) {
        played.push_back(static_cast<double>(threshold - previous) / kOutcomeSpan);
        previous = threshold;
    }
    return played;
}

double PlayedWinProbability(const Game& game) {
    const std::vector<double> played = PlayedProbabilities(game);
    double win = 0.0;
    for (std::size_t k = 0; k < played.size(); ++k) {
        if (game.outcomes[k].returnsCents > 100) win += played[k];
    }
    return win;
}

GameStats StatsOf(const Game& game) {
    GameStats stats;
    if (IsEven(game)) return stats;
    // In hundredths the returns are whole numbers, exact as doubles, and the return in percent
    // is their mean with no scaling.
    const std::vector<double> played = PlayedProbabilities(game);
    CompensatedSum mean, playedMean, hits;
    for (std::size_t k = 0; k < game.outcomes.size(); ++k) {
        const Outcome& outcome = game.outcomes[k];
        const auto cents = static_cast<double>(outcome.returnsCents);
        mean.AddProduct(outcome.probability, cents);
        playedMean.AddProduct(played[k], cents);
        if (outcome.returnsCents > 0) hits.AddProduct(outcome.probability, 100.0);
    }
    // Deviations from the mean kept in double-double, so a game that rarely pays far above its
    // mean keeps the digits of its variance.
    double meanHigh = 0.0, meanLow = 0.0;
    mean.Split(meanHigh, meanLow);
    CompensatedSum variance;
    for (const Outcome& outcome : game.outcomes) {
        double deviation = 0.0, deviationLow = 0.0;
        TwoSum(static_cast<double>(outcome.returnsCents), -meanHigh, deviation, deviationLow);
        TwoSum(deviation, deviationLow - meanLow, deviation, deviationLow);
        double square = 0.0, squareLow = 0.0;
        TwoProduct(deviation, deviation, square, squareLow);
        squareLow += 2.0 * deviation * deviationLow;
        variance.AddProduct(outcome.probability, square, squareLow);
    }
    stats.returnPercent = mean.Value();
    stats.playedReturnPercent = playedMean.Value();
    stats.sdPerBet = std::sqrt(std::max(variance.Value(), 0.0)) / 100.0;
    stats.hitPercent = hits.Value();
    return stats;
}

GameStats EvenGameStats(double winProbability, double playedWinProbability) {
    GameStats stats;
    stats.returnPercent = 200.0 * winProbability;
    stats.playedReturnPercent = 200.0 * playedWinProbability;
    stats.sdPerBet = 2.0 * std::sqrt(winProbability * (1.0 - winProbability));
    stats.hitPercent = 100.0 * winProbability;
    return stats;
}

}  // namespace dravolin::sim
