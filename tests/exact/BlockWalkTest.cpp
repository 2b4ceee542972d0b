// The block walk against a direct walk written afresh here, cell by cell, and its Fourier
// transform against the sums it stands for.

#include "exact/BlockKernel.h"
#include "exact/BlockWalk.h"
#include "exact/Fft.h"
#include "exact/FixedMath.h"
#include "exact/LatticeWalk.h"
#include "exact/Walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace dravolin::exact {
namespace {

// The walk round by round: every cell moves by every move, what lands below the cover stops
// there, and the top is cut where it holds less than 1e-30, as the calculator's walk does.
struct Played {
    // The mass still playing, by cell, after the last round.
    std::map<std::int64_t, double> cells;
    // The mass that stopped below the cover, by the cell it stopped on, summed over all rounds.
    std::map<std::int64_t, double> stopped;
    // Each round adds all the mass alive when it starts, so this is the expected number of rounds
    // per player.
    double rounds = 0.0;
};

// The moves must be sorted by cell, lowest first, because the front and back give the spread of a
// round.
Played PlayDirect(const BlockWalk& walk, const DenseCells& start, std::int64_t rounds) {
    Played played;
    std::int64_t lowest = start.lowest;
    std::vector<double> cells = start.mass;
    const std::int64_t low = walk.moves.front().cells, high = walk.moves.back().cells;
    for (std::int64_t t = 0; t < rounds && !cells.empty(); ++t) {
        // Mass that stops during this round still counts toward it, since the round is counted
        // before the move.
        for (double mass : cells) played.rounds += mass;
        // The spread widens by high − low each round. Example: one cell with moves from −1 to 40
        // gives 42 slots.
        std::vector<double> next(cells.size() + static_cast<std::size_t>(high - low), 0.0);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            for (const WalkMove& move : walk.moves)
                next[i + static_cast<std::size_t>(move.cells - low)] += move.chance * cells[i];
        }
        // Slot 0 of next lies low cells below the old lowest cell.
        lowest += low;
        std::size_t first = 0;
        // Only the leading run of cells below the cover stops; cells at or above it stay, even
        // when they are empty.
        for (; first < next.size() && lowest + static_cast<std::int64_t>(first) < walk.cover; ++first) {
            if (next[first] != 0.0) played.stopped[lowest + static_cast<std::int64_t>(first)] += next[first];
        }
        std::size_t end = next.size();
        while (end > first && next[end - 1] < 1e-30) --end;
        cells.assign(next.begin() + static_cast<std::ptrdiff_t>(first),
                     next.begin() + static_cast<std::ptrdiff_t>(end));
        lowest += static_cast<std::int64_t>(first);
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Only non-zero cells are kept, so the comparison never sees empty entries.
        if (cells[i] != 0.0) played.cells[lowest + static_cast<std::int64_t>(i)] = cells[i];
    }
    return played;
}

struct BlockCase {
    const char* name;
    std::vector<WalkMove> moves;
    std::int64_t cover;
    DenseCells start;
    std::int64_t rounds;
    std::int64_t blockRounds;  // 0: as planned
    std::int64_t waitingRounds;
};

// Differences from the direct walk at which a figure is wrong: shares of a player.
constexpr double kCellError = 1e-12;
constexpr double kMassError = 1e-12;

// Plays the direct walk and the block walk from the same start and compares them. It checks every
// cell, the total difference, each stopping cell, the rounds, the dropped mass, and that no cell
// is negative or below the cover. It also checks that living, stopped and dropped mass add back up
// to the start.
void ExpectAgrees(const BlockCase& c) {
    SCOPED_TRACE(c.name);
    const BlockWalk walk{c.moves, c.cover};
    const Played direct = PlayDirect(walk, c.start, c.rounds);
    DenseCells cells = c.start;
    // The arguments are the walk, the rounds, no progress callback, the block rounds and the
    // waiting rounds.
    const BlockRounds block = BlockAdvance({walk, c.rounds, {}, c.blockRounds, c.waitingRounds}, cells);

    double startMass = 0.0, alive = 0.0, stopped = 0.0, error = 0.0;
    for (double mass : c.start.mass) startMass += mass;
    std::map<std::int64_t, double> cellsByBlock;
    for (std::size_t i = 0; i < cells.mass.size(); ++i) {
        const double mass = cells.mass[i];
        ASSERT_GE(mass, 0.0) << "cell " << cells.lowest + static_cast<std::int64_t>(i);
        ASSERT_GE(cells.lowest + static_cast<std::int64_t>(i), c.cover);
        alive += mass;
        if (mass != 0.0) cellsByBlock[cells.lowest + static_cast<std::int64_t>(i)] = mass;
    }
    std::map<std::int64_t, double> all = direct.cells;
    // Taking the union of both sides' cells means a cell present on only one side is compared
    // against 0.
    for (const auto& [cell, mass] : cellsByBlock) all[cell] += 0.0;
    for (const auto& [cell, unused] : all) {
        const double want = direct.cells.count(cell) != 0 ? direct.cells.at(cell) : 0.0;
        const double got = cellsByBlock.count(cell) != 0 ? cellsByBlock.at(cell) : 0.0;
        EXPECT_NEAR(got, want, kCellError) << "cell " << cell;
        error += std::abs(got - want);
    }
    EXPECT_LT(error, 10 * kMassError) << "the cells all told";

    std::map<std::int64_t, double> stops = direct.stopped;
    for (const auto& [cell, mass] : block.stopped) {
        ASSERT_GT(mass, 0.0);
        stops[cell] += 0.0;
        stopped += mass;
    }
    for (const auto& [cell, unused] : stops) {
        double got = 0.0;
        // Entries are added up per cell, so the comparison holds however block.stopped splits a
        // cell's mass.
        for (const auto& [at, mass] : block.stopped) got += at == cell ? mass : 0.0;
        const double want = direct.stopped.count(cell) != 0 ? direct.stopped.at(cell) : 0.0;
        EXPECT_NEAR(got, want, kMassError) << "stopped on " << cell;
    }
    EXPECT_NEAR(block.rounds, direct.rounds, 1e-10 * std::max(1.0, direct.rounds));
    EXPECT_GE(block.dropped, 0.0);
    EXPECT_LT(block.dropped, kMassError);
    // The mass each player started with must be accounted for as alive, stopped or dropped.
    EXPECT_NEAR(alive + stopped + block.dropped, startMass, kMassError) << "mass kept";
}

// A single player with all its mass on one cell.
DenseCells StartAt(std::int64_t cell) { return {cell, {1.0}}; }

TEST(BlockWalk, AgreesWithTheDirectWalk) {
    // A slot's round in cents: down 20, 16 or 10 cells, so a round's stops spread over 20 cells.
    const std::vector<WalkMove> cents = {{-20, 0.6}, {-16, 0.1}, {-10, 0.1}, {5, 0.12}, {30, 0.05}, {230, 0.03}};
    // The chances add up to 1, and a single 700-cell jump reaches far above the start.
    const std::vector<WalkMove> jackpot = {{-1, 0.7}, {0, 0.25}, {5, 0.0499}, {700, 0.0001}};
    const BlockCase cases[] = {
        {"one_cell_down", {{-1, 0.6}, {0, 0.2}, {3, 0.15}, {40, 0.05}}, 1, StartAt(40), 900, 128, 16},
        // Rounds not a multiple of the block, a cover above the lowest cells reached.
        {"jackpot_far_above", jackpot, 10, StartAt(60), 700, 160, 24},
        {"cents_lattice", cents, 20, StartAt(120), 320, 100, 16},
        {"cents_lattice_no_waiting", cents, 20, StartAt(120), 320, 128, 0},
        // One block for the whole walk, and the plan's own choice.
        {"one_long_block", jackpot, 1, StartAt(30), 1200, 1200, 0},
        {"planned", jackpot, 1, StartAt(30), 1200, 0, 0},
        // A band of several cells to start from, some of them empty.
        {"band", {{-2, 0.5}, {1, 0.3}, {6, 0.2}}, 3, {40, {0.25, 0.0, 0.5, 0.125, 0.0, 0.125}}, 900, 200, 50},
        // Everyone stops within the first block.
        {"all_stop_early", {{-3, 0.9}, {1, 0.1}}, 1, StartAt(5), 1000, 256, 32},
        // Nobody can step down: no stops, a plain convolution.
        {"never_down", {{0, 0.5}, {2, 0.3}, {7, 0.2}}, 1, StartAt(3), 700, 0, 0},
        // Steps of the same size both ways, by the reflection principle: losing, fair, winning,
        // and a step of 3 cells with a start off the cover's class.
        {"even_losing", {{-1, 0.51}, {1, 0.49}}, 1, StartAt(40), 3000, 0, 0},
        {"even_fair", {{-1, 0.5}, {1, 0.5}}, 1, StartAt(40), 3000, 0, 0},
        {"even_winning", {{-1, 0.48}, {1, 0.52}}, 1, StartAt(10), 3000, 0, 0},
        {"even_step_three", {{-3, 0.5625}, {3, 0.4375}}, 2, {30, {0.5, 0.25, 0.25}}, 2000, 0, 0},
        // A drift too small for Wald's identity to give the rounds: the general walk instead.
        {"even_barely_fair", {{-1, 0.5 + 0x1p-40}, {1, 0.5 - 0x1p-40}}, 1, StartAt(20), 800, 200, 40},
    };
    for (const BlockCase& c : cases) ExpectAgrees(c);
}

// Empty cells or zero rounds must leave the cells as they were, with no stops or rounds; an empty
// start never pays to take in blocks.
TEST(BlockWalk, EmptyAndZeroRoundsChangeNothing) {
    const BlockWalk walk{{{-1, 0.5}, {2, 0.5}}, 1};
    DenseCells empty{5, {}};
    const BlockRounds none = BlockAdvance({walk, 100}, empty);
    EXPECT_TRUE(empty.mass.empty());
    EXPECT_TRUE(none.stopped.empty());
    EXPECT_EQ(none.rounds, 0.0);
    DenseCells cells{5, {0.5, 0.5}};
    const BlockRounds zero = BlockAdvance({walk, 0}, cells);
    EXPECT_EQ(cells.lowest, 5);
    EXPECT_EQ(cells.mass, (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(zero.rounds, 0.0);
    EXPECT_FALSE(BlockAdvancePays({walk, 100}, empty));
}

// A 50-round walk from 200 is not worth taking in blocks, while walks tens of thousands of rounds
// long are, whether wide or even.
TEST(BlockWalk, PaysOnLongWideWalksOnly) {
    const BlockWalk jackpot{{{-1, 0.668}, {0, 0.232}, {5, 0.095}, {10, 0.004}, {500, 0.000999}, {10000, 0.000001}}, 1};
    EXPECT_FALSE(BlockAdvancePays({jackpot, 50}, StartAt(200)));
    EXPECT_TRUE(BlockAdvancePays({jackpot, 50000}, StartAt(2000)));
    const BlockWalk even{{{-1, 0.5}, {1, 0.5}}, 1};
    EXPECT_TRUE(BlockAdvancePays({even, 100000}, StartAt(100)));
}

TEST(BlockWalk, ReportsEveryRoundAndStopsWhenAsked) {
    const BlockWalk walk{{{-1, 0.6}, {0, 0.2}, {3, 0.15}, {40, 0.05}}, 1};
    std::int64_t reported = 0, calls = 0;
    DenseCells cells = StartAt(60);
    BlockAdvance({walk, 1000,
                  [&](std::int64_t rounds) {
                      reported += rounds;
                      ++calls;
                  },
                  256, 32},
                 cells);
    // Every round is reported once in total, in more than 15 calls, that is 1000 / 64.
    EXPECT_EQ(reported, 1000);
    EXPECT_GT(calls, 1000 / 64);
    cells = StartAt(60);
    const auto stop = [&](std::int64_t rounds) {
        // Throws on the first report of any rounds, and the exception must pass out through
        // BlockAdvance.
        if (rounds > 0) throw std::runtime_error("stop");
    };
    EXPECT_THROW(BlockAdvance({walk, 1000, stop, 256, 32}, cells), std::runtime_error);
}

// Two runs from the same start must give the same bits in the cells, the stops and the rounds.
TEST(BlockWalk, GivesTheSameBitsTwice) {
    const BlockWalk walk{{{-20, 0.6}, {-16, 0.1}, {-10, 0.1}, {5, 0.12}, {30, 0.05}, {230, 0.03}}, 20};
    DenseCells first = StartAt(120), second = StartAt(120);
    const BlockRounds a = BlockAdvance({walk, 250, {}, 100, 16}, first);
    const BlockRounds b = BlockAdvance({walk, 250, {}, 100, 16}, second);
    EXPECT_EQ(first.lowest, second.lowest);
    EXPECT_EQ(first.mass, second.mass);
    EXPECT_EQ(a.stopped, b.stopped);
    EXPECT_EQ(a.rounds, b.rounds);
}

// Counts rounds as the exact model's meter does.
struct CountingMeter {
    std::int64_t rounds = 0;
    void Round() { ++rounds; }
    void Rounds(std::int64_t done) { rounds += done; }
};

// A walk's final cells, stopped players included, by balance.
template <class Walked>
std::map<std::int64_t, double> Finals(const Walked& walk) {
    std::map<std::int64_t, double> finals;
    walk.ForEach([&](std::int64_t cell, double mass) { finals[cell] += mass; });
    return finals;
}

// Compares the union of both sides' cells within kCellError, treating a missing cell as 0.
void ExpectClose(const std::map<std::int64_t, double>& got, const std::map<std::int64_t, double>& want) {
    std::map<std::int64_t, double> all = want;
    for (const auto& [cell, mass] : got) all[cell] += 0.0;
    for (const auto& [cell, unused] : all) {
        const double a = got.count(cell) != 0 ? got.at(cell) : 0.0, b = want.count(cell) != 0 ? want.at(cell) : 0.0;
        EXPECT_NEAR(a, b, kCellError) << "cell " << cell;
    }
}

// The paytable walk's Advance: many rounds at once where they pay, and else the same rounds, bit
// for bit, as played one at a time.
TEST(BlockWalk, AdvancesThePaytableWalk) {
    const std::vector<LatticeWalk::Move> moves = {{-1, 0.7}, {0, 0.25}, {5, 0.0499}, {700, 0.0001}};
    struct Run {
        const char* name;
        std::int64_t start;
        std::int64_t rounds;
        bool inBlocks;
    };
    const Run runs[] = {{"short", 30, 40, false}, {"long", 30, 6000, true}};
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        std::vector<WalkMove> walkMoves;
        for (const auto& move : moves) walkMoves.push_back({move.cells, move.chance});
        // The short run is played one round at a time and must match bit for bit; the long run
        // goes in blocks and is only held to the tolerances.
        ASSERT_EQ(BlockAdvancePays({{walkMoves, 1}, run.rounds}, StartAt(run.start)), run.inBlocks);
        LatticeWalk stepped(moves, 1), advanced(moves, 1);
        stepped.Add(run.start, 1.0);
        advanced.Add(run.start, 1.0);
        CountingMeter meter;
        // The stepped walk plays one Step and Trim per round until it empties.
        for (std::int64_t k = 0; k < run.rounds && !stepped.Empty(); ++k) {
            stepped.Step();
            stepped.Trim();
        }
        advanced.Advance(run.rounds, meter);
        // Rounds are counted toward the meter even after the walk has emptied, so the total is
        // always the requested rounds.
        EXPECT_EQ(meter.rounds, run.rounds);
        if (!run.inBlocks) {
            EXPECT_EQ(Finals(advanced), Finals(stepped));
            EXPECT_EQ(advanced.Rounds(), stepped.Rounds());
        }
        ExpectClose(Finals(advanced), Finals(stepped));
        EXPECT_NEAR(advanced.Rounds(), stepped.Rounds(), 1e-10 * stepped.Rounds());
        EXPECT_LT(advanced.Dropped(), kMassError);
    }
}

// The even game's walk, its two bands of balances and its stop at 0 or below.
TEST(BlockWalk, AdvancesTheEvenWalk) {
    struct Run {
        const char* name;
        std::int64_t step;
        double up;
        std::int64_t start;
        std::int64_t rounds;
        bool inBlocks;
    };
    const Run runs[] = {
        {"short", 1, 0.4975, 20, 30, false},
        {"losing", 1, 0.4975, 40, 3000, true},
        {"fair_step_five", 5, 0.5, 152, 3000, true},
        {"starts_off_the_step", 3, 0.52, 7, 2000, true},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        Walk stepped(run.step, run.up), advanced(run.step, run.up);
        stepped.Add(run.start, 1.0);
        advanced.Add(run.start, 1.0);
        CountingMeter meter;
        for (std::int64_t k = 0; k < run.rounds && !stepped.Empty(); ++k) {
            stepped.Step();
            stepped.Trim();
        }
        advanced.Advance(run.rounds, meter);
        if (!run.inBlocks) {
            EXPECT_EQ(Finals(advanced), Finals(stepped));
            EXPECT_EQ(advanced.Rounds(), stepped.Rounds());
        } else {
            // A blocked run must differ in its last bits, which shows that Advance really took
            // rounds many at a time.
            EXPECT_NE(advanced.Rounds(), stepped.Rounds()) << "expected many rounds at once";
        }
        ExpectClose(Finals(advanced), Finals(stepped));
        EXPECT_NEAR(advanced.Rounds(), stepped.Rounds(), 1e-10 * stepped.Rounds());
        EXPECT_LT(advanced.Dropped(), kMassError);
    }
}

// Every build of the inner loops does the same sums in the same order: bit for bit the same.
TEST(BlockKernel, BuildsAgreeBitForBit) {
    const std::vector<BlockKernels> kernels = SupportedBlockKernels();
    // With only one build there is nothing to compare against, so the test is skipped.
    if (kernels.size() < 2) GTEST_SKIP() << "this CPU runs only the baseline build";
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (std::size_t cells : {std::size_t{1}, std::size_t{3}}) {
        SCOPED_TRACE(cells);
        const std::size_t count = 37, lags = 101;
        std::vector<double> zRe(count), zIm(count), limit(count), rows(lags * cells);
        for (std::size_t k = 0; k < count; ++k) {
            zRe[k] = 0.9 * unit(random);
            zIm[k] = 0.4 * unit(random);
            limit[k] = k % 3 == 0 ? -1.0 : 1e-20;
        }
        for (double& row : rows) row = std::abs(unit(random));
        std::vector<std::vector<double>> sums;
        for (const BlockKernels& build : kernels) {
            std::vector<double> re(count * cells), im(re.size()), scratch(8 * cells);
            // Every build gets the same inputs; the real and imaginary sums are joined so that one
            // equality covers both.
            build.powerSums({zRe.data(), zIm.data(), limit.data(), count, rows.data(), cells, lags, re.data(),
                             im.data(), scratch.data()});
            re.insert(re.end(), im.begin(), im.end());
            sums.push_back(re);
        }
        for (std::size_t i = 1; i < sums.size(); ++i) EXPECT_EQ(sums[i], sums[0]);
    }
    std::vector<double> in(300);
    for (double& x : in) x = std::abs(unit(random));
    const std::int64_t moves[] = {-7, -2, 0, 3, 41};
    const double chances[] = {0.3, 0.2, 0.2, 0.2, 0.1};
    std::vector<std::vector<double>> outs;
    for (const BlockKernels& build : kernels) {
        std::vector<double> out(350, 0.0);
        // Every build spreads the same 300 cells by the same five moves into a fresh 350-cell
        // output, and the outputs must match exactly.
        build.stretchRound({in.data(), 10, 300, out.data(), 0, 350, moves, chances, 5});
        outs.push_back(out);
    }
    for (std::size_t i = 1; i < outs.size(); ++i) EXPECT_EQ(outs[i], outs[0]);
}

TEST(RealFft, MatchesTheSumsItStandsFor) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (std::size_t size = 4; size <= 512; size *= 2) {
        SCOPED_TRACE(size);
        // Two extra slots hold the size/2 + 1 complex bins, interleaved as real and imaginary: bin
        // size/2 uses slots size and size + 1.
        std::vector<double> values(size + 2), data(size + 2);
        for (std::size_t j = 0; j < size; ++j) values[j] = unit(random);
        data = values;
        const RealFft fft(size);
        fft.Forward(data.data());
        for (std::size_t k = 0; k <= size / 2; ++k) {
            std::complex<long double> sum = 0.0L;
            for (std::size_t j = 0; j < size; ++j) {
                // Reducing j × k modulo size keeps each angle within one turn, which keeps the
                // long double reference accurate.
                const long double angle = -2.0L * 3.141592653589793238462643383279502884L *
                                          static_cast<long double>((j * k) % size) / static_cast<long double>(size);
                sum +=
                    static_cast<long double>(values[j]) * std::complex<long double>(std::cos(angle), std::sin(angle));
            }
            EXPECT_NEAR(data[2 * k], static_cast<double>(sum.real()), 1e-15 * static_cast<double>(size)) << k;
            EXPECT_NEAR(data[2 * k + 1], static_cast<double>(sum.imag()), 1e-15 * static_cast<double>(size)) << k;
        }
        fft.Inverse(data.data());
        for (std::size_t j = 0; j < size; ++j) {
            // The inverse returns size times the input, so it is divided by size before comparing.
            EXPECT_NEAR(data[j] / static_cast<double>(size), values[j], 1e-15 * std::log2(static_cast<double>(size)));
        }
    }
}

TEST(FixedMath, RootsOfUnityAreExactMirrorsAndWithinAnUlp) {
    for (std::int64_t n : {1, 2, 3, 8, 12, 1000, 1 << 20}) {
        SCOPED_TRACE(n);
        // A stride of n/4099 keeps about 4100 roots per n, even for n = 2^20.
        for (std::int64_t j = 0; j < n; j += std::max<std::int64_t>(1, n / 4099)) {
            const UnitRoot root = RootOfUnity(j, n), mirror = RootOfUnity(n - j, n), turned = RootOfUnity(j + 3 * n, n);
            const long double angle = -2.0L * 3.141592653589793238462643383279502884L * static_cast<long double>(j) /
                                      static_cast<long double>(n);
            EXPECT_NEAR(root.re, static_cast<double>(std::cos(angle)), 2.3e-16);
            EXPECT_NEAR(root.im, static_cast<double>(std::sin(angle)), 2.3e-16);
            // The root at n − j must be the exact conjugate, and j + 3n must give the same root as
            // j, bit for bit.
            EXPECT_EQ(mirror.re, root.re);
            EXPECT_EQ(mirror.im, j == 0 ? root.im : -root.im);
            EXPECT_EQ(turned.re, root.re);
            EXPECT_EQ(turned.im, root.im);
        }
    }
}

TEST(FixedMath, ExpAndLogWithinAFewUlps) {
    for (double x = -700.0; x < 700.0; x += 0.731) {
        const double want = std::exp(x);
        EXPECT_NEAR(FixedExp(x), want, 4e-16 * want) << x;
    }
    for (double x = 1e-300; x < 1e300; x *= 3.7) {
        const double want = std::log(x);
        EXPECT_NEAR(FixedLog(x), want, 4e-16 * std::max(1.0, std::abs(want))) << x;
    }
    EXPECT_EQ(FixedLog(1.0), 0.0);
    EXPECT_EQ(FixedExp(0.0), 1.0);
    // Far below the range, exp gives exactly 0, and the log of 0 is negative infinity.
    EXPECT_EQ(FixedExp(-1000.0), 0.0);
    EXPECT_EQ(FixedLog(0.0), -std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace dravolin::exact
