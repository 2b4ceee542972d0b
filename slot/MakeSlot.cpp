#include "slot/MakeSlot.h"

#include "slot/SlotText.h"
#include "slot/constants.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

// The family. With return R, hit rate h and r = R / h the average win of a hit, a spin
//   - loses with chance 1 - h;
//   - pays a small prize x (0.2 to 2x) with chance h (1 - w) b_x, where b_x is proportional to
//     e^(tilt x), the tilt set so that the b_x average min(r / 2, 1.04), 1.04 being their plain
//     average (tilt 0 when r / 2 reaches it);
//   - pays a tail prize x (above 2x) with chance h w t_x / T, where t_x = ((x + r) / (3 + r))^-a
//     and T is their sum: the steepness a >= 0 keeps the chances from rising with the prize.
// The return fixes w: w = (r - m_b) / (m_t - m_b), m_b and m_t being the small prizes' and the
// tail's averages; w < 1 wants m_t > r. The SD fixes a: a hit's mean square is then
//   q(a) = s_b + (r - m_b) E_t[x^2 - s_b] / E_t[x - m_b]   (s_b the small prizes' mean square),
// and as the (x - m_b)-weighted tail shifts toward small prizes when a grows, and
// (x^2 - s_b) / (x - m_b) rises with x above m_b, q falls strictly: one bisection finds a, and the
// SDs the family meets are those from a = 0 (the flat tail, the largest) to the steepest a
// (kMaxSteepness, or where m_t falls to r and the small prizes would be left no chance).

namespace dravolin::slot {
namespace {

sim::Refusal Refuse(std::string reason) { return {sim::Input::kGame, std::move(reason)}; }

double Units(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

// The one way the average win of a hit is worked out, so that every check agrees.
double WinPerHit(double returnPercent, double hitPercent) { return (returnPercent / 100.0) / (hitPercent / 100.0); }

std::vector<std::int64_t> TailPrizes(std::int64_t maxCents) {
    std::vector<std::int64_t> ladder = PrizeLadder(maxCents);
    std::erase_if(ladder,
                  [](std::int64_t cents) { return cents <= kSmallPrizeCents[std::size(kSmallPrizeCents) - 1]; });
    return ladder;
}

// The tail prizes' plain average, summed from the top as Family::TailAt sums them.
double FlatTailMean(const std::vector<std::int64_t>& tail) {
    double sum = 0.0;
    for (auto cents = tail.rbegin(); cents != tail.rend(); ++cents) sum += Units(*cents);
    return sum / static_cast<double>(tail.size());
}

// Whether some member of the family has this return, hit rate and max: the flat tail's average
// is above the average win, leaving the small prizes a chance.
bool HasRoom(double returnPercent, double hitPercent, std::int64_t maxCents) {
    const std::vector<std::int64_t> tail = TailPrizes(maxCents);
    return tail.size() >= 2 && FlatTailMean(tail) > WinPerHit(returnPercent, hitPercent);
}

// A decimal digits x 10^exponent, as a refusal states a bound.
struct Decimal {
    std::int64_t digits = 0;
    int exponent = 0;

    std::string Text() const {
        std::string text = std::to_string(digits);
        if (exponent >= 0) return text + std::string(static_cast<std::size_t>(exponent), '0');
        const auto places = static_cast<std::size_t>(-exponent);
        if (text.size() <= places) text.insert(0, places - text.size() + 1, '0');
        text.insert(text.size() - places, ".");
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    }

    double Value() const {
        const std::string text = Text();
        double value = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }

    // One in the last digit further up or down.
    Decimal Step(bool up) const { return {digits + (up ? 1 : -1), exponent}; }
};

// `value` (above 0) to `significant` digits, rounded up or down: never below, or above, it.
Decimal Rounded(double value, int significant, bool up) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, significant - 1);
    const std::string_view written(text, static_cast<std::size_t>(result.ptr - text));
    const std::size_t e = written.find('e');
    Decimal decimal;
    for (const char c : written.substr(0, e)) {
        if (c != '.') decimal.digits = decimal.digits * 10 + (c - '0');
    }
    int exponent = 0;
    const std::string_view power = written.substr(e + 1);
    std::from_chars(power.data() + (power.front() == '+' ? 1 : 0), power.data() + power.size(), exponent);
    decimal.exponent = exponent - (significant - 1);
    // to_chars rounds to nearest: a step puts it on the side asked for.
    if (up ? decimal.Value() < value : decimal.Value() > value) decimal = decimal.Step(up);
    return decimal;
}

// Steps a stated bound inward until `fits` takes it: the bound rounded on the exact figure can
// still fall on the wrong side of a double's rounding. A few steps always do.
template <class Fits>
Decimal Inward(Decimal bound, bool up, const Fits& fits) {
    for (int step = 0; step < 4 && !fits(bound.Value()); ++step) bound = bound.Step(up);
    return bound;
}

// Where `holds` stops holding between `low`, where it holds, and `high`, where it does not (or
// at `high` itself): halved until the doubles between run out.
struct Bracket {
    double low = 0.0;
    double high = 0.0;
};

template <class Holds>
Bracket Bisect(Bracket bracket, const Holds& holds) {
    for (int i = 0; i < kBisections; ++i) {
        const double middle = bracket.low + (bracket.high - bracket.low) / 2.0;
        if (middle <= bracket.low || middle >= bracket.high) break;
        (holds(middle) ? bracket.low : bracket.high) = middle;
    }
    return bracket;
}

// A tail's weights t_x summed, and their average prize and mean square.
struct Tail {
    double total = 0.0;
    double mean = 0.0;
    double square = 0.0;
};

// How steep the family's tail may get: up to `steepest`, which is itself a member unless `open`
// (the small prizes' chance reaches 0 there).
struct Reach {
    double steepest = 0.0;
    bool open = false;
};

// The members of the family at one return, hit rate and max, one for each steepness.
class Family {
public:
    Family(double returnPercent, double hitPercent, std::int64_t maxCents)
        : m_returns(returnPercent / 100.0), m_hits(hitPercent / 100.0),
          m_winPerHit(WinPerHit(returnPercent, hitPercent)), m_tailCents(TailPrizes(maxCents)) {
        ShareSmallPrizes(std::min(m_winPerHit / 2.0, FlatSmallMean()));
        // Shifted by the average win, the tail is flatter among the prizes near it than a plain
        // power, so a slot that pays rarely but evenly is in the family too.
        for (const std::int64_t cents : m_tailCents) {
            m_tailLogs.push_back(std::log((Units(cents) + m_winPerHit) / (Units(m_tailCents.front()) + m_winPerHit)));
        }
        m_reach = FindReach();
    }

    // The SD per unit staked of the member of steepness `a`.
    double SdAt(double a) const {
        const double variance = m_hits * HitSquare(TailAt(a)) - m_returns * m_returns;
        return std::sqrt(std::max(variance, 0.0));
    }

    const Reach& ReachOf() const { return m_reach; }

    // The member whose SD is `sd`, with its outcomes from the top prize down to the loss, or
    // nullopt when the family has none.
    std::optional<std::vector<sim::Outcome>> Solve(double sd) const {
        const double target = (sd * sd + m_returns * m_returns) / m_hits;
        if (!(target <= HitSquare(TailAt(0.0)))) return std::nullopt;
        const double steepest = HitSquare(TailAt(m_reach.steepest));
        if (m_reach.open ? !(target > steepest) : !(target >= steepest)) return std::nullopt;
        // On the flat side the mean square is at least the target, so the tail never steepens past the reach.
        return OutcomesAt(
            Bisect({0.0, m_reach.steepest}, [&](double a) { return HitSquare(TailAt(a)) >= target; }).low);
    }

private:
    static double FlatSmallMean() {
        double sum = 0.0;
        for (const std::int64_t cents : kSmallPrizeCents) sum += Units(cents);
        return sum / static_cast<double>(std::size(kSmallPrizeCents));
    }

    void SharesAt(double tilt) {
        m_small.clear();
        double total = 0.0;
        for (const std::int64_t cents : kSmallPrizeCents) {
            m_small.push_back(std::exp(tilt * (Units(cents) - Units(kSmallPrizeCents[0]))));
            total += m_small.back();
        }
        m_smallMean = 0.0;
        m_smallSquare = 0.0;
        for (std::size_t j = 0; j < m_small.size(); ++j) {
            m_small[j] /= total;
            const double x = Units(kSmallPrizeCents[j]);
            m_smallMean += m_small[j] * x;
            m_smallSquare += m_small[j] * x * x;
        }
    }

    // Shares averaging `mean` at most: any do, as w and a follow from the shares as they are.
    void ShareSmallPrizes(double mean) {
        if (mean >= FlatSmallMean()) {
            SharesAt(0.0);
            return;
        }
        // The average rises with the tilt.
        SharesAt(Bisect({kMinTilt, 0.0}, [&](double tilt) {
                     SharesAt(tilt);
                     return m_smallMean <= mean;
                 }).low);
    }

    Tail TailAt(double a) const {
        Tail tail;
        double sum = 0.0, squares = 0.0;
        for (std::size_t k = m_tailCents.size(); k-- > 0;) {
            const double t = std::exp(-a * m_tailLogs[k]);
            const double x = Units(m_tailCents[k]);
            tail.total += t;
            sum += t * x;
            squares += t * x * x;
        }
        tail.mean = sum / tail.total;
        tail.square = squares / tail.total;
        return tail;
    }

    // A hit's mean square, with the tail's share w set by the return.
    double HitSquare(const Tail& tail) const {
        return m_smallSquare + (m_winPerHit - m_smallMean) * (tail.square - m_smallSquare) / (tail.mean - m_smallMean);
    }

    Reach FindReach() const {
        if (TailAt(kMaxSteepness).mean > m_winPerHit) return {kMaxSteepness, false};
        // The tail's average falls as it steepens: find where it meets the average win.
        return {Bisect({0.0, kMaxSteepness}, [&](double a) { return TailAt(a).mean > m_winPerHit; }).high, true};
    }

    std::optional<std::vector<sim::Outcome>> OutcomesAt(double a) const {
        const Tail tail = TailAt(a);
        const double spread = tail.mean - m_smallMean;
        const double smallMass = m_hits * (tail.mean - m_winPerHit) / spread;
        const double tailMass = m_hits * (m_winPerHit - m_smallMean) / spread;
        std::vector<sim::Outcome> outcomes;
        for (std::size_t k = m_tailCents.size(); k-- > 0;) {
            outcomes.push_back({m_tailCents[k], tailMass * std::exp(-a * m_tailLogs[k]) / tail.total, std::nullopt});
        }
        for (std::size_t j = m_small.size(); j-- > 0;) {
            outcomes.push_back({kSmallPrizeCents[j], smallMass * m_small[j], std::nullopt});
        }
        outcomes.push_back({0, 1.0 - m_hits, std::nullopt});
        for (const sim::Outcome& outcome : outcomes) {
            if (!(outcome.probability > 0.0 && outcome.probability < 1.0)) return std::nullopt;
        }
        return outcomes;
    }

    double m_returns;
    double m_hits;
    double m_winPerHit;
    std::vector<std::int64_t> m_tailCents;  // from 3x up
    std::vector<double> m_tailLogs;         // log((x + r) / (3 + r)) of each
    std::vector<double> m_small;            // the small prizes' shares b_x, adding up to 1
    double m_smallMean = 0.0;
    double m_smallSquare = 0.0;
    Reach m_reach;
};

// The smallest max, in hundredths, that leaves room at this return and hit rate; nullopt when
// none up to the cap does. Bisected on HasRoom itself, so that the max stated has room and a
// hundredth less has none.
std::optional<std::int64_t> SmallestMax(double returnPercent, double hitPercent) {
    if (!HasRoom(returnPercent, hitPercent, kMaxWinCapCents)) return std::nullopt;
    std::int64_t none = kMaxWinFloorCents, some = kMaxWinCapCents;
    while (some - none > 1) {
        const std::int64_t cents = none + (some - none) / 2;
        (HasRoom(returnPercent, hitPercent, cents) ? some : none) = cents;
    }
    return some;
}

std::string SdRangeText(const Family& family) {
    const Reach& reach = family.ReachOf();
    const auto solves = [&family](double sd) { return family.Solve(sd).has_value(); };
    Decimal low, high;
    for (int digits = kRangeDigits; digits <= 17; ++digits) {
        low = Inward(Rounded(family.SdAt(reach.steepest), digits, true), true, solves);
        high = Inward(Rounded(family.SdAt(0.0), digits, false), false, solves);
        if (low.Value() <= high.Value()) break;
    }
    return "the SD must lie between " + low.Text() + " and " + high.Text();
}

}  // namespace

std::vector<std::int64_t> PrizeLadder(std::int64_t maxCents) {
    std::vector<std::int64_t> ladder(std::begin(kSmallPrizeCents), std::end(kSmallPrizeCents));
    ladder.insert(ladder.end(), std::begin(kFirstTailPrizeCents), std::end(kFirstTailPrizeCents));
    for (std::int64_t power = 1; ladder.back() < maxCents; power *= 10) {
        for (const std::int64_t step : kTailStepCents) ladder.push_back(step * power);
    }
    std::erase_if(ladder, [maxCents](std::int64_t cents) { return cents >= maxCents; });
    ladder.push_back(maxCents);
    return ladder;
}

sim::Checked<sim::Game> MakeSlot(const SlotFigures& figures) {
    if (auto refusal = CheckSlotFigures(figures)) return *refusal;
    const double returnPercent = figures.returnPercent;
    const double hitPercent = figures.hitPercent;
    const std::int64_t maxCents = MaxWinCents(figures);
    const std::string returnText = "return " + PlainDecimal(returnPercent) + " %";
    const std::string hitText = "hit " + PlainDecimal(hitPercent) + " %";
    const std::string maxText = "max " + PlainDecimal(figures.maxWin) + "x";

    if (!HasRoom(returnPercent, hitPercent, maxCents)) {
        if (const std::optional<std::int64_t> smallest = SmallestMax(returnPercent, hitPercent)) {
            return Refuse("max: with " + returnText + " and " + hitText + ", the max must be at least " +
                          PlainDecimal(Units(*smallest)) + "x");
        }
        // The flat tail's average bounds the average win, and with it the hit rate from below.
        const double floor = returnPercent / FlatTailMean(TailPrizes(maxCents));
        const Decimal least = Inward(Rounded(floor, kRangeDigits, true), true,
                                     [&](double hit) { return HasRoom(returnPercent, hit, maxCents); });
        return Refuse("hit: with " + returnText + " and " + maxText + ", the hit rate must be at least " +
                      least.Text() + " %");
    }

    const Family family(returnPercent, hitPercent, maxCents);
    const double sd = SdOf(figures);
    std::optional<std::vector<sim::Outcome>> outcomes = family.Solve(sd);
    if (!outcomes) {
        const std::string others = "with " + returnText + ", " + hitText + " and " + maxText + ", ";
        if (const auto* volatility = std::get_if<Volatility>(&figures.sd)) {
            return Refuse("volatility: " + std::string(VolatilityName(*volatility)) + " stands for an SD of " +
                          PlainDecimal(sd) + ", but " + others + SdRangeText(family));
        }
        return Refuse("sd: " + others + SdRangeText(family));
    }
    return sim::Game{SlotText(figures), std::move(*outcomes)};
}

}  // namespace dravolin::slot
