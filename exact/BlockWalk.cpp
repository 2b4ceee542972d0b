#include "exact/BlockWalk.h"

#include "exact/BlockKernel.h"
#include "exact/ExactResults.h"
#include "exact/Fft.h"
#include "exact/FixedMath.h"
#include "exact/MemoryBudget.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>

// How a block of B rounds is played. The players who stop in round t of the block (A_t, in the
// d cells just below the cover, d the largest step down) would, playing on freely, be K^(B - t) * A_t
// at the block's end. So the players still in play at the end are
//     f * K^B  -  sum over t of K^(B - t) * A_t,
// f the cells at the start and K the round: the free walk of everyone, less the free walk of those
// who stopped, from the moment they stopped. The first term is one product in the Fourier domain.
// The A_t need only the cells that can still reach the cover: a short direct walk whose window
// shrinks as the block runs out, dropping what leaves it upward, which can no longer come back down
// in time (a Chernoff bound keeps the window to where the chance is above 1e-24). The sum is a
// polynomial in the round's transform z, summed by powers at each frequency.
//
// Where |z| is well below 1 only the last few rounds' stops count, but they count at every
// frequency. Those stopped in a block's last S rounds are therefore left in play as if they had not
// stopped, and taken out at the next block's end, by then long enough ago that only frequencies
// with |z| close to 1 still see them; the next near walk takes them out of its window itself.
// Only the last block takes everything out at every frequency.

namespace dravolin::exact {
namespace {

// Tails of the walk beyond which less than this share of a player lies are left out of windows
// and transforms.
constexpr double kTailShare = 1e-24;
// The sum over stopped players stops at each frequency once what it leaves out is below this.
constexpr double kPowerSumTolerance = 1e-21;
// Rounds of the near walk between calls to the progress hook.
constexpr std::int64_t kProgressRounds = 64;
// Frequencies summed at a time between calls to the progress hook.
constexpr std::size_t kChunk = 1024;

struct Cx {
    double re = 0.0;
    double im = 0.0;
};

Cx Mul(Cx a, Cx b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

Cx PowerOf(Cx base, std::int64_t power) {
    Cx result{1.0, 0.0};
    for (std::int64_t e = power; e > 0; e >>= 1) {
        if ((e & 1) != 0) result = Mul(result, base);
        if (e > 1) base = Mul(base, base);
    }
    return result;
}

double PowerOf(double base, std::int64_t power) {
    double result = 1.0;
    for (std::int64_t e = power; e > 0; e >>= 1) {
        if ((e & 1) != 0) result *= base;
        if (e > 1) base *= base;
    }
    return result;
}

std::size_t PowerOfTwoAtLeast(std::int64_t n) {
    std::size_t size = 4;
    while (static_cast<std::int64_t>(size) < n) size *= 2;
    return size;
}

std::size_t At(std::int64_t i) { return static_cast<std::size_t>(i); }

// The logarithm of E[e^(theta X)] for a round's move X, kept finite for large theta.
double LogMoment(const std::vector<WalkMove>& moves, double theta) {
    const std::int64_t pivot = theta >= 0.0 ? moves.back().cells : moves.front().cells;
    double sum = 0.0;
    for (const WalkMove& move : moves) {
        sum += move.chance * FixedExp(theta * static_cast<double>(move.cells - pivot));
    }
    return theta * static_cast<double>(pivot) + FixedLog(sum);
}

// Chernoff bounds on how far a walk gets in some rounds, except with chance kTailShare. Each
// exponent of a grid wide enough for moves of one cell to a million gives a valid bound; the
// grid only decides how tight.
class Tails {
public:
    explicit Tails(const std::vector<WalkMove>& moves)
        : m_highest(moves.back().cells), m_lowest(moves.front().cells), m_tail(-FixedLog(kTailShare)) {
        for (double theta = 1e-9; theta < 60.0; theta *= 1.06) {
            m_thetas.push_back(theta);
            m_up.push_back(LogMoment(moves, theta));
            m_end.push_back(LogMoment(moves, -theta));
            m_down.push_back(std::max(0.0, m_end.back()));
        }
    }

    // The most a walk of `rounds` rounds ends above its start: P(S >= y) <= e^(-theta y) M^rounds,
    // M = E[e^(theta X)].
    std::int64_t Up(std::int64_t rounds) const {
        const std::int64_t most = m_highest * rounds;
        if (m_highest <= 0 || rounds == 0) return most;
        double best = static_cast<double>(most);
        for (std::size_t i = 0; i < m_thetas.size(); ++i) {
            best = std::min(best, (m_tail + static_cast<double>(rounds) * m_up[i]) / m_thetas[i]);
        }
        return std::min(static_cast<std::int64_t>(std::ceil(best)) + 1, most);
    }

    // The least it ends at, as an offset: the same bound for -X.
    std::int64_t Down(std::int64_t rounds) const {
        const std::int64_t least = m_lowest * rounds;
        if (m_lowest >= 0 || rounds == 0) return least;
        double best = static_cast<double>(-least);
        for (std::size_t i = 0; i < m_thetas.size(); ++i) {
            best = std::min(best, (m_tail + static_cast<double>(rounds) * m_end[i]) / m_thetas[i]);
        }
        return std::max(-(static_cast<std::int64_t>(std::ceil(best)) + 1), least);
    }

    // How far below its start it goes at any time: Doob's inequality for the martingale
    // e^(-theta S_i) / M^i gives P(min S_i <= -y) <= e^(-theta y) max(1, M)^r, M = E[e^(-theta X)];
    // at most r times the largest step down.
    std::int64_t Descent(std::int64_t rounds) const {
        if (m_lowest >= 0) return 0;
        const std::int64_t most = -m_lowest * rounds;
        double best = static_cast<double>(most);
        for (std::size_t i = 0; i < m_thetas.size(); ++i) {
            best = std::min(best, (m_tail + static_cast<double>(rounds) * m_down[i]) / m_thetas[i]);
        }
        return std::min(static_cast<std::int64_t>(std::ceil(best)) + 1, most);
    }

    // Descent(r) for r = 0 .. rounds, never falling.
    std::vector<std::int64_t> Descents(std::int64_t rounds) const {
        std::vector<std::int64_t> descents(At(rounds) + 1, 0);
        for (std::int64_t r = 1; r <= rounds; ++r) descents[At(r)] = std::max(Descent(r), descents[At(r - 1)]);
        return descents;
    }

private:
    std::int64_t m_highest;
    std::int64_t m_lowest;
    double m_tail;
    std::vector<double> m_thetas;
    std::vector<double> m_up;    // log E[e^(theta X)]
    std::vector<double> m_end;   // log E[e^(-theta X)]
    std::vector<double> m_down;  // max(0, log E[e^(-theta X)])
};

// A complex number to about 32 digits.
struct TwiceCx {
    TwiceDouble re;
    TwiceDouble im;
};

TwiceCx Mul(const TwiceCx& a, const TwiceCx& b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

// A transform length, with the round's spectrum and its powers for the block lengths used.
//
// A block's free walk is z^B at each frequency. Squaring a z rounded to doubles, z^B would be off
// by B rounding errors of z where |z| is near 1, and that error, spread over the whole band as a
// ripple, would hide the far cells a jackpot fills. So where z^B is not negligible, z is summed
// from roots of unity to 32 digits, raised to its power in that precision, and rounded once.
struct Spectrum {
    Spectrum(const std::vector<WalkMove>& moves, std::size_t size, const std::function<void()>& poll)
        : fft(size), m_moves(moves) {
        if (poll) poll();
        round.assign(size + 2, 0.0);
        for (const WalkMove& move : moves) {
            auto at = move.cells % static_cast<std::int64_t>(size);
            if (at < 0) at += static_cast<std::int64_t>(size);
            round[At(at)] += move.chance;
        }
        fft.Forward(round.data(), poll);
        // At frequency 0 and size / 2 the transform is a plain sum: exact, so that no power of it
        // makes or loses mass.
        double sum = 0.0, alternating = 0.0;
        for (const WalkMove& move : moves) {
            sum += move.chance;
            alternating += (move.cells % 2 == 0 ? 1.0 : -1.0) * move.chance;
        }
        round[0] = sum;
        round[1] = 0.0;
        round[size] = alternating;
        round[size + 1] = 0.0;
        // Roots of unity to 32 digits, as products of a coarse and a fine one.
        const auto n = static_cast<std::int64_t>(size);
        m_fineBits = (std::countr_zero(size) + 1) / 2;
        for (std::int64_t l = 0; l < (std::int64_t{1} << m_fineBits); ++l) m_fine.push_back(RootOfUnityTwice(l, n));
        for (std::int64_t h = 0; h < (n >> m_fineBits); ++h) m_coarse.push_back(RootOfUnityTwice(h << m_fineBits, n));
    }

    const std::vector<double>& PowerOf(std::int64_t rounds, const std::function<void()>& poll) {
        std::vector<double>& power = powers[rounds];
        if (!power.empty()) return power;
        power.resize(round.size());
        const auto n = static_cast<std::int64_t>(fft.Size());
        for (std::size_t k = 0; k < round.size() / 2; ++k) {
            if ((k + 1) % 8192 == 0 && poll) poll();
            const Cx z{round[2 * k], round[2 * k + 1]};
            const double modulus = std::sqrt(z.re * z.re + z.im * z.im);
            Cx p;
            if (exact::PowerOf(modulus, rounds) < kTailShare) {
                p = exact::PowerOf(z, rounds);
            } else {
                TwiceCx twice{};
                for (const WalkMove& move : m_moves) {
                    std::int64_t at = (static_cast<std::int64_t>(k) * (move.cells % n)) % n;
                    if (at < 0) at += n;
                    const TwiceRoot& coarse = m_coarse[At(at >> m_fineBits)];
                    const TwiceRoot& fine = m_fine[At(at & ((std::int64_t{1} << m_fineBits) - 1))];
                    const TwiceCx root = Mul(TwiceCx{coarse.re, coarse.im}, TwiceCx{fine.re, fine.im});
                    const TwiceDouble chance{move.chance, 0.0};
                    twice.re = twice.re + chance * root.re;
                    twice.im = twice.im + chance * root.im;
                }
                // The spectrum itself takes the better rounding too.
                round[2 * k] = twice.re.hi + twice.re.lo;
                round[2 * k + 1] = twice.im.hi + twice.im.lo;
                TwiceCx result{{1.0, 0.0}, {0.0, 0.0}};
                for (std::int64_t e = rounds; e > 0; e >>= 1) {
                    if ((e & 1) != 0) result = Mul(result, twice);
                    if (e > 1) twice = Mul(twice, twice);
                }
                p = {result.re.hi + result.re.lo, result.im.hi + result.im.lo};
            }
            power[2 * k] = p.re;
            power[2 * k + 1] = p.im;
        }
        return power;
    }

    RealFft fft;
    std::vector<double> round;  // z at each frequency
    std::map<std::int64_t, std::vector<double>> powers;

private:
    std::vector<WalkMove> m_moves;
    int m_fineBits = 0;
    std::vector<TwiceRoot> m_fine;    // e^(-2 pi i l / size), l below 2^m_fineBits
    std::vector<TwiceRoot> m_coarse;  // e^(-2 pi i h 2^m_fineBits / size)
};

// The cells from `firstCell` on, rounding noise taken out. At the edges, cells below `floor` hold
// nothing the walk can tell from rounding: they are cut, and what they held, noise of either sign,
// goes to `dropped`. Inside, rounding has no bias, and a true cell below the floor may weigh in a
// figure of big balances, so cells keep their values, but those left below 0 become 0, what they
// held going to `dropped` too.
void Settle(double* values, std::size_t count, std::int64_t firstCell, double floor, DenseCells& cells,
            double& dropped) {
    std::size_t low = 0, high = count;
    while (low < high && values[low] < floor) dropped += values[low++];
    while (high > low && values[high - 1] < floor) dropped += values[--high];
    for (std::size_t i = low; i < high; ++i) {
        if (values[i] < 0.0) {
            dropped += values[i];
            values[i] = 0.0;
        }
    }
    cells.lowest = firstCell + static_cast<std::int64_t>(low);
    cells.mass.assign(values + low, values + high);
}

// How a walk is cut into blocks.
struct Plan {
    std::int64_t block = 0;  // rounds a block
    std::int64_t defer = 0;  // the last rounds of a block whose stops wait for the next block
};

class Walker {
public:
    Walker(const BlockWalk& walk, const Tails& tails, const BlockProgress& progress)
        : m_moves(walk.moves), m_tails(tails), m_cover(walk.cover), m_down(-walk.moves.front().cells),
          m_progress(progress), m_stretchRound(BestStretchRound()), m_powerSums(BestPowerSums()) {
        for (const WalkMove& move : m_moves) {
            m_cells.push_back(move.cells);
            m_chances.push_back(move.chance);
        }
    }

    BlockRounds Run(DenseCells& cells, std::int64_t rounds, const Plan& plan);

private:
    void Report(std::int64_t rounds) {
        if (m_progress) m_progress(rounds);
    }
    Spectrum& SpectrumOf(std::size_t size) {
        if (!m_spectrum || m_spectrum->fft.Size() != size) {
            m_spectrum.reset();  // one at a time: they can be large
            m_spectrum = std::make_unique<Spectrum>(m_moves, size, [this] { Report(0); });
        }
        return *m_spectrum;
    }
    const std::vector<std::int64_t>& DescentsOf(std::int64_t rounds) {
        std::vector<std::int64_t>& descents = m_descents[rounds];
        if (descents.empty()) descents = m_tails.Descents(rounds);
        return descents;
    }
    std::pair<std::int64_t, std::int64_t> ReachOf(std::int64_t rounds) {
        auto it = m_reach.find(rounds);
        if (it == m_reach.end())
            it = m_reach.emplace(rounds, std::pair{m_tails.Down(rounds), m_tails.Up(rounds)}).first;
        return it->second;
    }
    void Step(const double* in, std::int64_t inLow, std::int64_t inCount, double* out, std::int64_t outLow,
              std::int64_t outCount) {
        m_stretchRound({in, inLow, inCount, out, outLow, outCount, m_cells.data(), m_chances.data(), m_cells.size()});
    }

    std::vector<double> WaitingInWindow(std::int64_t width);
    void PlayNear(const DenseCells& cells, std::int64_t rounds, BlockRounds& result);
    void Block(DenseCells& cells, std::int64_t rounds, std::int64_t defer, BlockRounds& result);

    const std::vector<WalkMove>& m_moves;
    const Tails& m_tails;
    std::int64_t m_cover;
    std::int64_t m_down;  // d
    const BlockProgress& m_progress;
    StretchRound m_stretchRound;
    PowerSums m_powerSums;
    std::vector<std::int64_t> m_cells;
    std::vector<double> m_chances;
    std::unique_ptr<Spectrum> m_spectrum;
    std::map<std::int64_t, std::vector<std::int64_t>> m_descents;
    std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> m_reach;

    std::vector<double> m_stopped;  // by cell from cover - d
    double m_alive = 0.0;           // mass in play, as the near walks count it
    std::vector<double> m_stops;    // this block's stops, round t (1-based) at (t - 1) d
    // Players who stopped at the end of the block before but are still in the cells, as if they
    // played on: age a (rounds since they stopped) at a d, for a below m_waiting.size() / d.
    std::vector<double> m_waiting;
};

// The waiting stopped players' free play, where it lies in the cells cover .. cover + width - 1:
// walked from the oldest, each joining when the walk has as many rounds left as its age, and
// what rises too high to come back down in the rounds left dropped.
std::vector<double> Walker::WaitingInWindow(std::int64_t width) {
    const std::int64_t down = m_down, oldest = static_cast<std::int64_t>(m_waiting.size()) / down - 1;
    const std::int64_t low = m_cover - down - oldest * down;
    std::vector<double> walk(At(m_cover + width + oldest * down - low), 0.0), next;
    std::int64_t count = 0;  // cells of `walk` in use, from low
    for (std::int64_t age = oldest; age >= 0; --age) {
        count = std::max(count, m_cover - low);
        for (std::int64_t j = 0; j < down; ++j) walk[At(m_cover - down + j - low)] += m_waiting[At(age * down + j)];
        if (age == 0) break;
        const std::int64_t high = m_cover + width + (age - 1) * down;
        next.assign(At(high - low), 0.0);
        Step(walk.data(), low, count, next.data(), low, high - low);
        walk.swap(next);
        count = high - low;
    }
    std::vector<double> window(At(width), 0.0);
    for (std::int64_t i = 0; i < width && m_cover + i - low < count; ++i) window[At(i)] = walk[At(m_cover + i - low)];
    return window;
}

// The stops of a block, by a direct walk of the cells that can still reach the cover.
void Walker::PlayNear(const DenseCells& cells, std::int64_t rounds, BlockRounds& result) {
    const std::vector<std::int64_t>& descents = DescentsOf(rounds);
    const std::int64_t down = m_down;
    m_stops.assign(At(rounds * down), 0.0);
    std::int64_t width = descents[At(rounds)];
    // Two buffers of the first window's size, d cells of room below the cover each: a round reads
    // one from the cover on and writes the other from cover - d on.
    std::vector<double> in(At(down + width), 0.0), out(in.size());
    for (std::int64_t i = 0; i < width; ++i) {
        const std::int64_t at = m_cover + i - cells.lowest;
        if (at >= 0 && at < static_cast<std::int64_t>(cells.mass.size())) in[At(down + i)] = cells.mass[At(at)];
    }
    if (!m_waiting.empty()) {
        const std::vector<double> waiting = WaitingInWindow(width);
        for (std::int64_t i = 0; i < width; ++i) in[At(down + i)] = std::max(0.0, in[At(down + i)] - waiting[At(i)]);
    }
    std::int64_t reported = 0;
    for (std::int64_t t = 1; t <= rounds; ++t) {
        result.rounds += m_alive;
        const std::int64_t next = descents[At(rounds - t)];
        std::fill_n(out.begin(), down + next, 0.0);
        Step(in.data() + down, m_cover, width, out.data(), m_cover - down, down + next);
        double stopped = 0.0;
        for (std::int64_t j = 0; j < down; ++j) {
            m_stops[At((t - 1) * down + j)] = out[At(j)];
            m_stopped[At(j)] += out[At(j)];
            stopped += out[At(j)];
        }
        m_alive -= stopped;
        in.swap(out);
        width = next;
        if (t % kProgressRounds == 0) {
            Report(t - reported);
            reported = t;
        }
    }
    Report(rounds - reported);
}

// One block of `rounds` rounds; the stops of its last `defer` rounds wait for the next block.
void Walker::Block(DenseCells& cells, std::int64_t rounds, std::int64_t defer, BlockRounds& result) {
    const std::int64_t down = m_down;
    PlayNear(cells, rounds, result);

    // The stops taken out now, by lag (rounds before the block's end): this block's from lag
    // `defer` on, then those waiting, whose lags run on from `rounds`.
    const std::int64_t waitingAges = static_cast<std::int64_t>(m_waiting.size()) / down;
    const std::int64_t lags = rounds + waitingAges;
    std::vector<double> rows(At((lags - defer) * down));
    for (std::int64_t lag = defer; lag < lags; ++lag) {
        const double* from =
            lag < rounds ? m_stops.data() + (rounds - 1 - lag) * down : m_waiting.data() + (lag - rounds) * down;
        std::copy_n(from, down, rows.begin() + (lag - defer) * down);
    }
    double most = 0.0;      // the most that stopped in one round
    std::int64_t used = 0;  // rows up to the last that holds a stop
    for (std::int64_t row = 0; row < lags - defer; ++row) {
        double sum = 0.0;
        for (std::int64_t j = 0; j < down; ++j) sum += rows[At(row * down + j)];
        most = std::max(most, sum);
        if (sum != 0.0) used = row + 1;
    }

    // The transform's window: the cells at the start spread by the block's reach, and the stops.
    const auto [reachDown, reachUp] = ReachOf(rounds);
    const auto count = static_cast<std::int64_t>(cells.mass.size());
    // The window holds the cells at the start as well as where they can get to.
    const std::int64_t high = cells.lowest + count - 1 + std::max<std::int64_t>(reachUp, 0);
    const std::int64_t low = defer > 0 ? m_cover - down - (defer - 1) * down : m_cover;  // the cells kept
    const std::int64_t origin = std::min({low, m_cover - down, cells.lowest + std::min<std::int64_t>(reachDown, 0)});
    // Room beyond the window, where the transform holds only its own rounding: a measure of it.
    const std::int64_t span = high - origin + 1;
    const std::size_t size = PowerOfTwoAtLeast(span + std::max<std::int64_t>(64, span / 16));
    const auto sizeInt = static_cast<std::int64_t>(size);
    const std::function<void()> poll = [this] { Report(0); };
    Spectrum& spectrum = SpectrumOf(size);
    const std::vector<double>& power = spectrum.PowerOf(rounds, poll);
    Report(0);
    std::vector<double> data(size + 2, 0.0);
    std::copy(cells.mass.begin(), cells.mass.end(), data.begin() + (cells.lowest - origin));
    Report(0);
    spectrum.fft.Forward(data.data(), poll);

    const double scale = 1.0 / static_cast<double>(size);
    const std::size_t frequencies = size / 2 + 1;
    for (std::size_t k = 0; k < frequencies; ++k) {
        const Cx total = Mul(Cx{data[2 * k], data[2 * k + 1]}, Cx{power[2 * k], power[2 * k + 1]});
        data[2 * k] = total.re * scale;
        data[2 * k + 1] = total.im * scale;
    }
    if (used > 0) {
        // The frequencies the stops still reach: most x |z|^defer / (1 - |z|), a bound on their
        // sum, above the tolerance; each summed until what it leaves out is below it.
        std::vector<std::size_t> active;
        std::vector<double> zRe, zIm, limit;
        std::vector<double> sumRe(kChunk * At(down)), sumIm(sumRe.size());
        std::vector<double> scratch(8 * At(down));
        const std::int64_t first = m_cover - down - origin;  // stop cell cover - d + j sits at first + j
        // A chunk of reached frequencies at a time: their sums, then each stop cell's phase.
        const auto sumChunk = [&] {
            const std::size_t chunk = active.size();
            m_powerSums({zRe.data(), zIm.data(), limit.data(), chunk, rows.data(), At(down), At(used), sumRe.data(),
                         sumIm.data(), scratch.data()});
            for (std::size_t i = 0; i < chunk; ++i) {
                const std::size_t k = active[i];
                const auto kInt = static_cast<std::int64_t>(k);
                Cx phase, step, stopped;
                spectrum.fft.RootOf((kInt * first) % sizeInt, phase.re, phase.im);
                if (defer > 0) phase = Mul(phase, PowerOf(Cx{zRe[i], zIm[i]}, defer));
                if (down > 1) spectrum.fft.RootOf(kInt, step.re, step.im);
                for (std::int64_t j = 0; j < down; ++j) {
                    const std::size_t at = i * At(down) + At(j);
                    const Cx term = Mul(phase, Cx{sumRe[at], sumIm[at]});
                    stopped.re += term.re;
                    stopped.im += term.im;
                    phase = Mul(phase, step);
                }
                data[2 * k] -= stopped.re * scale;
                data[2 * k + 1] -= stopped.im * scale;
            }
            active.clear();
            zRe.clear();
            zIm.clear();
            limit.clear();
            Report(0);
        };
        for (std::size_t k = 0; k < frequencies; ++k) {
            const double re = spectrum.round[2 * k], im = spectrum.round[2 * k + 1];
            const double modulus = std::sqrt(re * re + im * im);
            if (modulus < 1.0) {
                const double start = most * PowerOf(modulus, defer);
                if (start <= kPowerSumTolerance * (1.0 - modulus)) continue;
                const double bound = kPowerSumTolerance * (1.0 - modulus) / start;
                limit.push_back(bound * bound);
            } else {
                limit.push_back(-1.0);
            }
            active.push_back(k);
            zRe.push_back(re);
            zIm.push_back(im);
            if (active.size() == kChunk) sumChunk();
        }
        if (!active.empty()) sumChunk();
    }
    spectrum.fft.Inverse(data.data(), poll);

    // Beyond the window the transform holds only its own rounding, of about the same size over the
    // whole band but where two terms cancel: a cell below a few times it holds nothing.
    double noise = 0.0;
    for (auto i = At(span); i < size; ++i) noise = std::max(noise, std::abs(data[i]));
    const double floor = std::max(kExactDropThreshold, 4.0 * noise);
    Settle(data.data() + (low - origin), At(high - low + 1), low, floor, cells, result.dropped);

    m_waiting.assign(At(defer * down), 0.0);
    for (std::int64_t age = 0; age < defer; ++age) {
        std::copy_n(m_stops.begin() + (rounds - 1 - age) * down, down, m_waiting.begin() + age * down);
    }
}

BlockRounds Walker::Run(DenseCells& cells, std::int64_t rounds, const Plan& plan) {
    BlockRounds result;
    m_stopped.assign(At(m_down), 0.0);
    for (double mass : cells.mass) m_alive += mass;
    for (std::int64_t done = 0; done < rounds && !cells.mass.empty();) {
        const std::int64_t now = std::min(plan.block, rounds - done);
        const bool last = done + now == rounds;
        Block(cells, now, last ? 0 : std::min(plan.defer, now), result);
        done += now;
    }
    for (std::int64_t j = 0; j < m_down; ++j) {
        if (m_stopped[At(j)] > 0.0) result.stopped.emplace_back(m_cover - m_down + j, m_stopped[At(j)]);
    }
    return result;
}

// `values` convolved with a kernel, both on one transform: the kernel's cell offsets from
// `kernelLow`, the values' cells from `low`; the result's cells from low + kernelLow, as many as fit.
std::vector<double> Convolve(const std::vector<double>& values, const std::vector<double>& kernel, std::size_t size,
                             std::int64_t shift, const BlockProgress& progress) {
    RealFft fft(size);
    std::vector<double> a(size + 2, 0.0), b(size + 2, 0.0);
    std::copy(values.begin(), values.end(), a.begin());
    for (std::size_t i = 0; i < kernel.size(); ++i) {
        auto at = (static_cast<std::int64_t>(i) + shift) % static_cast<std::int64_t>(size);
        if (at < 0) at += static_cast<std::int64_t>(size);
        b[At(at)] += kernel[i];
    }
    const auto poll = [&progress] {
        if (progress) progress(0);
    };
    fft.Forward(a.data(), poll);
    fft.Forward(b.data(), poll);
    const double scale = 1.0 / static_cast<double>(size);
    for (std::size_t k = 0; k <= size / 2; ++k) {
        const Cx product = Mul(Cx{a[2 * k], a[2 * k + 1]}, Cx{b[2 * k], b[2 * k + 1]});
        a[2 * k] = product.re * scale;
        a[2 * k + 1] = product.im * scale;
    }
    fft.Inverse(a.data(), poll);
    a.resize(size);
    return a;
}

// The chances of u rounds won out of `rounds` at chance p each, for u from `first` on, as far as
// they are above kTailShare of the largest: from the most likely count outward by the ratio of
// neighbours, then scaled to add up to 1.
std::vector<double> Binomial(std::int64_t rounds, double p, std::int64_t& first) {
    const double q = 1.0 - p, odds = p / q;
    auto mode = static_cast<std::int64_t>(static_cast<double>(rounds + 1) * p);
    mode = std::clamp<std::int64_t>(mode, 0, rounds);
    std::vector<double> up{1.0}, down;
    for (std::int64_t u = mode; u < rounds; ++u) {
        const double next = up.back() * (static_cast<double>(rounds - u) / static_cast<double>(u + 1) * odds);
        if (next < kTailShare) break;
        up.push_back(next);
    }
    double last = 1.0;
    for (std::int64_t u = mode; u > 0; --u) {
        last *= static_cast<double>(u) / static_cast<double>(rounds - u + 1) / odds;
        if (last < kTailShare) break;
        down.push_back(last);
    }
    first = mode - static_cast<std::int64_t>(down.size());
    std::vector<double> chances(down.rbegin(), down.rend());
    chances.insert(chances.end(), up.begin(), up.end());
    double sum = 0.0, carry = 0.0;  // compensated
    for (double c : chances) {
        const double y = c - carry, t = sum + y;
        carry = (t - sum) - y;
        sum = t;
    }
    for (double& c : chances) c /= sum;
    return chances;
}

// A walk that only steps by +-a, all at once. Split by the cell modulo a, each part is a walk of
// +-1 stopped at its highest point below the cover, x*; by the reflection principle the free
// paths from x to y > x* that touch x* weigh (p/q)^((y - x*)/a) times the free paths from x to
// the mirror image 2x* - y. With p > q that factor grows, so the mirror image of the start is
// weighed instead: (q/p)^((x - x*)/a) times the free paths from 2x* - x to y. The rounds played
// follow from Wald's identities: E[X_end] - E[X_0] = a (p - q) E[rounds], or with p = q,
// E[X_end^2] - E[X_0^2] = a^2 E[rounds].
BlockRounds ReflectedAdvance(const BlockWalk& walk, DenseCells& cells, std::int64_t rounds,
                             const BlockProgress& progress) {
    BlockRounds result;
    const std::int64_t a = walk.moves.back().cells, cover = walk.cover;
    const double q = walk.moves.front().chance, p = walk.moves.back().chance;
    const auto mirror = [&](std::int64_t x) {  // x*, the highest cell of x's class below the cover
        std::int64_t r = (x - (cover - 1)) % a;
        if (r > 0) r -= a;
        return cover - 1 + r;  // same class as x, in cover - a .. cover - 1
    };
    const std::int64_t count = static_cast<std::int64_t>(cells.mass.size());
    const std::int64_t low = cells.lowest, high = low + count - 1;
    std::int64_t first = 0;
    const std::vector<double> chances = Binomial(rounds, p, first);
    // u rounds won move a cell by a (2u - rounds).
    const std::int64_t kernelLow = a * (2 * first - rounds);
    const std::int64_t kernelHigh = a * (2 * (first + static_cast<std::int64_t>(chances.size()) - 1) - rounds);
    std::vector<double> kernel(At(kernelHigh - kernelLow + 1), 0.0);
    for (std::size_t u = 0; u < chances.size(); ++u) kernel[2 * At(a) * u] = chances[u];
    const bool upward = p > q;
    // The values start at `origin`: the cells, and with p > q their weighed mirror images below.
    const std::int64_t origin = upward ? std::min(low, 2 * (cover - a) - high) : low;
    std::vector<double> values(At(high - origin + 1), 0.0);
    for (std::int64_t i = 0; i < count; ++i) values[At(low + i - origin)] += cells.mass[At(i)];
    const double logRatio = FixedLog(q / p);
    if (upward) {
        for (std::int64_t i = 0; i < count; ++i) {
            const std::int64_t x = low + i, star = mirror(x);
            const double weight = FixedExp(static_cast<double>((x - star) / a) * logRatio);
            values[At(2 * star - x - origin)] -= weight * cells.mass[At(i)];
        }
    }
    const std::int64_t span = (high - origin) + (kernelHigh - kernelLow) + 1;
    const std::size_t size = PowerOfTwoAtLeast(span + std::max<std::int64_t>(64, span / 16));
    const std::vector<double> free = Convolve(values, kernel, size, 0, progress);
    // free[i] is the cell origin + kernelLow + i.
    const std::int64_t base = origin + kernelLow;
    const auto freeAt = [&](std::int64_t x) {
        const std::int64_t i = x - base;
        return i >= 0 && i < static_cast<std::int64_t>(size) ? free[At(i)] : 0.0;
    };
    double noise = 0.0;
    for (auto i = At(span); i < size; ++i) noise = std::max(noise, std::abs(free[i]));
    const std::int64_t outHigh = high + kernelHigh;
    std::vector<double> survivors(At(outHigh - cover + 1));
    for (std::int64_t x = cover; x <= outHigh; ++x) {
        double value = freeAt(x);
        if (!upward) {
            const std::int64_t star = mirror(x);
            value -= FixedExp(static_cast<double>((x - star) / a) * -logRatio) * freeAt(2 * star - x);
        }
        survivors[At(x - cover)] = value;
    }
    // By class: what was there less what is left stopped at x*; and the moments for Wald.
    std::vector<double> before(At(a), 0.0), after(At(a), 0.0);
    double start = 0.0, end = 0.0;
    const bool even = p == q;
    const auto moment = [&](std::int64_t x) {
        const auto y = static_cast<double>(x - cover);
        return even ? y * y : y;
    };
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t x = low + i;
        before[At(mirror(x) - (cover - a))] += cells.mass[At(i)];
        start += moment(x) * cells.mass[At(i)];
    }
    const double floor = std::max(kExactDropThreshold, 4.0 * noise);
    Settle(survivors.data(), survivors.size(), cover, floor, cells, result.dropped);
    for (std::size_t i = 0; i < cells.mass.size(); ++i) {
        const std::int64_t x = cells.lowest + static_cast<std::int64_t>(i);
        after[At(mirror(x) - (cover - a))] += cells.mass[i];
        end += moment(x) * cells.mass[i];
    }
    for (std::int64_t r = 0; r < a; ++r) {  // the class stopped at cover - a + r
        const double stopped = std::max(0.0, before[At(r)] - after[At(r)]);
        if (stopped > 0.0) {
            result.stopped.emplace_back(cover - a + r, stopped);
            end += moment(cover - a + r) * stopped;
        }
    }
    std::sort(result.stopped.begin(), result.stopped.end());
    result.rounds =
        even ? (end - start) / static_cast<double>(a * a) : (end - start) / (static_cast<double>(a) * (p - q));
    if (progress) progress(rounds);
    return result;
}

// A walk that never steps down: nobody stops, and every round is played by all.
BlockRounds FreeAdvance(const BlockWalk& walk, const Tails& tails, DenseCells& cells, std::int64_t rounds,
                        const BlockProgress& progress) {
    BlockRounds result;
    double alive = 0.0;
    for (double mass : cells.mass) alive += mass;
    const std::int64_t count = static_cast<std::int64_t>(cells.mass.size());
    const std::int64_t origin = cells.lowest;  // nobody moves down
    const std::int64_t high = cells.lowest + count - 1 + tails.Up(rounds);
    const std::int64_t span = high - origin + 1;
    const std::size_t size = PowerOfTwoAtLeast(span + std::max<std::int64_t>(64, span / 16));
    const std::function<void()> poll = [&progress] {
        if (progress) progress(0);
    };
    Spectrum spectrum(walk.moves, size, poll);
    const std::vector<double>& power = spectrum.PowerOf(rounds, poll);
    std::vector<double> data(size + 2, 0.0);
    std::copy(cells.mass.begin(), cells.mass.end(), data.begin() + (cells.lowest - origin));
    spectrum.fft.Forward(data.data(), poll);
    const double scale = 1.0 / static_cast<double>(size);
    for (std::size_t k = 0; k <= size / 2; ++k) {
        const Cx total = Mul(Cx{data[2 * k], data[2 * k + 1]}, Cx{power[2 * k], power[2 * k + 1]});
        data[2 * k] = total.re * scale;
        data[2 * k + 1] = total.im * scale;
    }
    spectrum.fft.Inverse(data.data(), poll);
    double noise = 0.0;
    for (auto i = At(span); i < size; ++i) noise = std::max(noise, std::abs(data[i]));
    Settle(data.data(), At(span), origin, std::max(kExactDropThreshold, 4.0 * noise), cells, result.dropped);
    result.rounds = alive * static_cast<double>(rounds);
    if (progress) progress(rounds);
    return result;
}

// Whether the reflection principle serves: two moves of the same size, and, for Wald's identity
// to give the rounds to many digits, a drift that is 0 or shows over the rounds.
bool Reflects(const BlockWalk& walk, std::int64_t rounds) {
    if (walk.moves.size() != 2 || walk.moves[0].cells != -walk.moves[1].cells) return false;
    const double drift = walk.moves[1].chance - walk.moves[0].chance;
    return drift == 0.0 || std::abs(drift) * static_cast<double>(rounds) >= 0.01;
}

// The time each kind of work takes, in nanoseconds on a machine of today, for the plan only:
// what counts is how they compare.
constexpr double kCellMove = 0.15;     // one move of one cell in a direct round
constexpr double kTransform = 0.7;     // one value of a transform, per doubling of its length
constexpr double kPowerTerm = 1.0;     // one lag at one frequency of the stops' sum, one stop cell
constexpr double kPowerCell = 0.5;     // each further stop cell
constexpr double kFrequency = 8.0;     // the rest of the work at each frequency of a block
constexpr double kFixedBlock = 20000;  // a block's own setting up
// The block walk is taken when it promises to take at most this share of the direct rounds'
// time: its own estimates are rough.
constexpr double kPaysAt = 0.6;

// The cells a walk of `count` cells from `lowest` spans after `rounds` rounds.
double WidthAfter(const BlockWalk& walk, const Tails& tails, const DenseCells& cells, std::int64_t rounds) {
    const auto count = static_cast<std::int64_t>(cells.mass.size());
    const std::int64_t high = cells.lowest + count - 1 + tails.Up(rounds);
    const std::int64_t low = std::max(walk.cover, cells.lowest + tails.Down(rounds));
    return static_cast<double>(std::max<std::int64_t>(high - low + 1, count));
}

// Direct rounds: every round, every move of every cell of the band and its margins.
double DirectCost(const BlockWalk& walk, const Tails& tails, const DenseCells& cells, std::int64_t rounds) {
    const auto span = static_cast<double>(walk.moves.back().cells - walk.moves.front().cells);
    const auto moves = static_cast<double>(walk.moves.size());
    constexpr int kSamples = 8;
    double width = 0.0;
    for (int i = 1; i <= kSamples; ++i) width += WidthAfter(walk, tails, cells, rounds * i / kSamples);
    return kCellMove * moves * static_cast<double>(rounds) * (width / kSamples + span);
}

double TransformCost(std::size_t size) { return kTransform * static_cast<double>(size) * std::countr_zero(size); }

// |z| at a spread of frequencies of a transform of `size`.
std::vector<double> Moduli(const std::vector<WalkMove>& moves, std::size_t size) {
    constexpr std::int64_t kSamples = 1024;
    std::vector<double> moduli;
    const auto n = static_cast<std::int64_t>(size);
    for (std::int64_t i = 0; i <= kSamples; ++i) {
        const std::int64_t k = n / 2 * i / kSamples;
        Cx z;
        for (const WalkMove& move : moves) {
            std::int64_t at = (k * (move.cells % n)) % n;
            if (at < 0) at += n;
            const UnitRoot root = RootOfUnity(at, n);
            z.re += move.chance * root.re;
            z.im += move.chance * root.im;
        }
        moduli.push_back(std::sqrt(z.re * z.re + z.im * z.im));
    }
    return moduli;
}

// The length of the transforms of the block walk by `plan`.
std::size_t BlockSize(const BlockWalk& walk, const Tails& tails, const DenseCells& cells, std::int64_t rounds,
                      const Plan& plan) {
    const std::int64_t down = -walk.moves.front().cells;
    const double width = WidthAfter(walk, tails, cells, rounds) + static_cast<double>(plan.defer * down);
    const auto reach = static_cast<double>(tails.Up(plan.block) - tails.Down(plan.block));
    return PowerOfTwoAtLeast(static_cast<std::int64_t>((width + reach) * (1.0 + 1.0 / 16.0)) + 64);
}

// The most a walk by transforms of `size` values holds at once, about: the round's spectrum, the
// power in use, the data and the transform's own work, and the cells (4 x 128 MiB measured at 2^24).
std::uint64_t TransformBytes(std::size_t size, const DenseCells& cells) {
    return (4 * (std::uint64_t{size} + 2) + 2 * cells.mass.size()) * sizeof(double);
}

// The cost of the block walk by `plan`: per block, the near walk, the waiting players' part of
// it, two transforms, the stops' sums and the rest per frequency; per length of transform, its
// spectrum and powers.
double BlockCost(const BlockWalk& walk, const Tails& tails, const DenseCells& cells, std::int64_t rounds,
                 const Plan& plan, std::map<std::size_t, std::vector<double>>& moduliBySize) {
    const std::vector<WalkMove>& moves = walk.moves;
    const std::int64_t down = -moves.front().cells;
    const auto moveCount = static_cast<double>(moves.size());
    const auto descent = [&](std::int64_t r) { return static_cast<double>(tails.Descent(r)); };
    constexpr int kSamples = 8;
    double near = 0.0;
    for (int i = 1; i <= kSamples; ++i) near += descent(plan.block * i / kSamples);
    near = near / kSamples * static_cast<double>(plan.block) + static_cast<double>(down * plan.block);
    const double waiting =
        static_cast<double>(plan.defer) * (descent(plan.block) + 2.0 * static_cast<double>(plan.defer * down));
    const std::size_t size = BlockSize(walk, tails, cells, rounds, plan);
    // Lags summed: at each frequency still reached after `defer` lags, up to its own cut-off.
    std::vector<double>& moduli = moduliBySize[size];
    if (moduli.empty()) moduli = Moduli(moves, size);
    const double cutoff = -FixedLog(kPowerSumTolerance / 1e-5);
    double lags = 0.0;
    for (double modulus : moduli) {
        const double need = modulus < 1.0 ? cutoff / -FixedLog(modulus) : static_cast<double>(plan.block + plan.defer);
        lags += std::clamp(need - static_cast<double>(plan.defer), 0.0, static_cast<double>(plan.block));
    }
    lags *= static_cast<double>(size / 2) / static_cast<double>(moduli.size());
    const double blocks = std::ceil(static_cast<double>(rounds) / static_cast<double>(plan.block));
    const double perBlock = kCellMove * moveCount * (near + waiting) + 2.0 * TransformCost(size) +
                            (kPowerTerm + kPowerCell * static_cast<double>(down - 1)) * lags +
                            kFrequency * static_cast<double>(size / 2) + kFixedBlock;
    const double spectrum =
        TransformCost(size) + 4.0 * static_cast<double>(size) * std::bit_width(static_cast<std::uint64_t>(plan.block));
    // The last block sums every lag at every frequency.
    double last = 0.0;
    for (double modulus : moduli) {
        last += modulus < 1.0 ? std::min(cutoff / -FixedLog(modulus), static_cast<double>(plan.block))
                              : static_cast<double>(plan.block);
    }
    last *= static_cast<double>(size / 2) / static_cast<double>(moduli.size()) * kPowerTerm;
    return blocks * perBlock + 2.0 * spectrum + last;
}

// The cheapest way to cut the walk into blocks, or none when direct rounds are cheaper.
std::optional<Plan> PlanFor(const BlockWalk& walk, const Tails& tails, const DenseCells& cells, std::int64_t rounds) {
    if (cells.mass.empty() || rounds <= 1) return std::nullopt;
    const double direct = DirectCost(walk, tails, cells, rounds);
    const std::vector<WalkMove>& moves = walk.moves;
    if (moves.front().cells >= 0 || Reflects(walk, rounds)) {
        // One transform for every round.
        const double width =
            WidthAfter(walk, tails, cells, rounds) + static_cast<double>(tails.Up(rounds) - tails.Down(rounds));
        const std::size_t size = PowerOfTwoAtLeast(static_cast<std::int64_t>(width * 1.1) + 64);
        const double cost = 4.0 * TransformCost(size) + kFixedBlock;
        // Past the memory left, the direct rounds, which hold the band alone.
        if (cost > kPaysAt * direct || TransformBytes(size, cells) > MemoryRoom()) return std::nullopt;
        return Plan{rounds, 0};
    }
    const std::uint64_t room = MemoryRoom();
    std::optional<Plan> best;
    double bestCost = kPaysAt * direct;
    std::map<std::size_t, std::vector<double>> moduliBySize;
    for (std::int64_t block = 256; block <= 65536; block *= 2) {
        const std::int64_t length = std::min(block, rounds);
        for (std::int64_t defer : {std::int64_t{0}, length / 16, length / 8, length / 4}) {
            const Plan plan{length, defer};
            if (TransformBytes(BlockSize(walk, tails, cells, rounds, plan), cells) > room) continue;
            const double cost = BlockCost(walk, tails, cells, rounds, plan, moduliBySize);
            if (cost < bestCost) {
                bestCost = cost;
                best = plan;
            }
        }
        if (block >= rounds) break;
    }
    return best;
}

}  // namespace

bool BlockAdvancePays(const BlockRequest& request, const DenseCells& cells) {
    if (cells.mass.empty() || request.rounds < kBlockLeastRounds) return false;
    return PlanFor(request.walk, Tails(request.walk.moves), cells, request.rounds).has_value();
}

BlockRounds BlockAdvance(const BlockRequest& request, DenseCells& cells) {
    const BlockWalk& walk = request.walk;
    const std::int64_t rounds = request.rounds;
    if (cells.mass.empty() || rounds <= 0) return {};
    const Tails tails(walk.moves);
    if (walk.moves.front().cells >= 0 || Reflects(walk, rounds)) {
        BlockRounds result = walk.moves.front().cells >= 0 ? FreeAdvance(walk, tails, cells, rounds, request.progress)
                                                           : ReflectedAdvance(walk, cells, rounds, request.progress);
        result.dropped = std::max(result.dropped, 0.0);
        return result;
    }
    Plan plan{std::min<std::int64_t>(request.blockRounds, rounds), request.waitingRounds};
    if (plan.block <= 0)
        plan = PlanFor(walk, tails, cells, rounds).value_or(Plan{std::min<std::int64_t>(rounds, 4096), 0});
    plan.defer = std::clamp<std::int64_t>(plan.defer, 0, plan.block);
    Walker walker(walk, tails, request.progress);
    BlockRounds result = walker.Run(cells, rounds, plan);
    // Noise taken out adds up to about 0, either way: a hair below 0 is none dropped.
    result.dropped = std::max(result.dropped, 0.0);
    return result;
}

}  // namespace dravolin::exact
