#pragma once

// Included by each build of the block walk's loops; internal linkage keeps every build's code
// its own.

#include "exact/BlockKernel.h"

namespace dravolin::exact {
namespace {

// Four lanes as one value: each lane does its own IEEE products and sums, so the builds agree.
typedef double Lanes __attribute__((vector_size(32)));

// One stop cell, the common case of a walk that steps down one cell at a time: eight lanes whose
// running values stay in registers.
inline void PowerSumOneCell(const PowerSumTask& task) {
    for (std::size_t first = 0; first < task.count; first += 8) {
        const std::size_t lanes = task.count - first < 8 ? task.count - first : 8;
        Lanes zr[2], zi[2], limit[2];
        for (std::size_t l = 0; l < 8; ++l) {
            // Idle lanes: z = 0 and any power below their limit.
            const bool on = l < lanes;
            zr[l / 4][l % 4] = on ? task.zRe[first + l] : 0.0;
            zi[l / 4][l % 4] = on ? task.zIm[first + l] : 0.0;
            limit[l / 4][l % 4] = on ? task.limit[first + l] : 2.0;
        }
        Lanes pr0 = {1.0, 1.0, 1.0, 1.0}, pr1 = pr0, pi0 = {}, pi1 = {}, sr0 = {}, sr1 = {}, si0 = {}, si1 = {};
        const Lanes zr0 = zr[0], zr1 = zr[1], zi0 = zi[0], zi1 = zi[1];
        for (std::size_t s = 0; s < task.lags; s += 8) {
            const std::size_t end = s + 8 < task.lags ? s + 8 : task.lags;
            for (std::size_t lag = s; lag < end; ++lag) {
                const double a = task.rows[lag];
                sr0 += a * pr0;
                si0 += a * pi0;
                sr1 += a * pr1;
                si1 += a * pi1;
                const Lanes r0 = pr0 * zr0 - pi0 * zi0, r1 = pr1 * zr1 - pi1 * zi1;
                pi0 = pr0 * zi0 + pi0 * zr0;
                pi1 = pr1 * zi1 + pi1 * zr1;
                pr0 = r0;
                pr1 = r1;
            }
            const Lanes m0 = pr0 * pr0 + pi0 * pi0, m1 = pr1 * pr1 + pi1 * pi1;
            bool done = true;
            for (int l = 0; l < 4; ++l) done = done && m0[l] <= limit[0][l] && m1[l] <= limit[1][l];
            if (done) break;
        }
        for (std::size_t l = 0; l < lanes; ++l) {
            task.sumRe[first + l] = l < 4 ? sr0[l] : sr1[l - 4];
            task.sumIm[first + l] = l < 4 ? si0[l] : si1[l - 4];
        }
    }
}

// Several stop cells: four frequencies at a time, lags a tile at a time. The tile's powers of z
// are worked out once and kept; then each four stop cells sum over them with their running sums in
// registers, so every power serves every cell.
inline void PowerSumCells(const PowerSumTask& task) {
    constexpr std::size_t kTile = 64;
    const std::size_t cells = task.cells;
    double* sums = task.scratch;  // cell by cell: four real parts, then four imaginary ones
    for (std::size_t first = 0; first < task.count; first += 4) {
        const std::size_t lanes = task.count - first < 4 ? task.count - first : 4;
        Lanes zr, zi, limit;
        for (std::size_t l = 0; l < 4; ++l) {
            const bool on = l < lanes;
            zr[l] = on ? task.zRe[first + l] : 0.0;
            zi[l] = on ? task.zIm[first + l] : 0.0;
            limit[l] = on ? task.limit[first + l] : 2.0;
        }
        for (std::size_t i = 0; i < 8 * cells; ++i) sums[i] = 0.0;
        Lanes pr = {1.0, 1.0, 1.0, 1.0}, pi = {};
        bool done = false;
        for (std::size_t s = 0; s < task.lags && !done;) {
            Lanes tileRe[kTile], tileIm[kTile];
            std::size_t tile = task.lags - s < kTile ? task.lags - s : kTile;
            for (std::size_t t = 0; t < tile; ++t) {
                tileRe[t] = pr;
                tileIm[t] = pi;
                const Lanes r = pr * zr - pi * zi;
                pi = pr * zi + pi * zr;
                pr = r;
                if (((s + t) & 7) == 7) {
                    const Lanes m = pr * pr + pi * pi;
                    if (m[0] <= limit[0] && m[1] <= limit[1] && m[2] <= limit[2] && m[3] <= limit[3]) {
                        tile = t + 1;
                        done = true;
                    }
                }
            }
            const double* rows = task.rows + s * cells;
            std::size_t c = 0;
            for (; c + 4 <= cells; c += 4) {
                Lanes r0, r1, r2, r3, i0, i1, i2, i3;
                __builtin_memcpy(&r0, sums + 8 * c, sizeof(Lanes));
                __builtin_memcpy(&i0, sums + 8 * c + 4, sizeof(Lanes));
                __builtin_memcpy(&r1, sums + 8 * c + 8, sizeof(Lanes));
                __builtin_memcpy(&i1, sums + 8 * c + 12, sizeof(Lanes));
                __builtin_memcpy(&r2, sums + 8 * c + 16, sizeof(Lanes));
                __builtin_memcpy(&i2, sums + 8 * c + 20, sizeof(Lanes));
                __builtin_memcpy(&r3, sums + 8 * c + 24, sizeof(Lanes));
                __builtin_memcpy(&i3, sums + 8 * c + 28, sizeof(Lanes));
                for (std::size_t t = 0; t < tile; ++t) {
                    const double* row = rows + t * cells + c;
                    const Lanes ar = tileRe[t], ai = tileIm[t];
                    r0 += row[0] * ar;
                    i0 += row[0] * ai;
                    r1 += row[1] * ar;
                    i1 += row[1] * ai;
                    r2 += row[2] * ar;
                    i2 += row[2] * ai;
                    r3 += row[3] * ar;
                    i3 += row[3] * ai;
                }
                __builtin_memcpy(sums + 8 * c, &r0, sizeof(Lanes));
                __builtin_memcpy(sums + 8 * c + 4, &i0, sizeof(Lanes));
                __builtin_memcpy(sums + 8 * c + 8, &r1, sizeof(Lanes));
                __builtin_memcpy(sums + 8 * c + 12, &i1, sizeof(Lanes));
                __builtin_memcpy(sums + 8 * c + 16, &r2, sizeof(Lanes));
                __builtin_memcpy(sums + 8 * c + 20, &i2, sizeof(Lanes));
                __builtin_memcpy(sums + 8 * c + 24, &r3, sizeof(Lanes));
                __builtin_memcpy(sums + 8 * c + 28, &i3, sizeof(Lanes));
            }
            for (; c < cells; ++c) {
                Lanes re, im;
                __builtin_memcpy(&re, sums + 8 * c, sizeof(Lanes));
                __builtin_memcpy(&im, sums + 8 * c + 4, sizeof(Lanes));
                for (std::size_t t = 0; t < tile; ++t) {
                    const double a = rows[t * cells + c];
                    re += a * tileRe[t];
                    im += a * tileIm[t];
                }
                __builtin_memcpy(sums + 8 * c, &re, sizeof(Lanes));
                __builtin_memcpy(sums + 8 * c + 4, &im, sizeof(Lanes));
            }
            s += tile;
        }
        for (std::size_t l = 0; l < lanes; ++l) {
            for (std::size_t j = 0; j < cells; ++j) {
                task.sumRe[(first + l) * cells + j] = sums[8 * j + l];
                task.sumIm[(first + l) * cells + j] = sums[8 * j + 4 + l];
            }
        }
    }
}

inline void PowerSumLoop(const PowerSumTask& task) {
    if (task.cells == 1) return PowerSumOneCell(task);
    PowerSumCells(task);
}

inline void StretchRoundLoop(const StretchRoundTask& task) {
    const std::int64_t outHigh = task.outLow + task.outCount;
    for (std::size_t k = 0; k < task.moves; ++k) {
        const std::int64_t move = task.cells[k];
        const std::int64_t from = task.inLow + move > task.outLow ? task.inLow + move : task.outLow;
        const std::int64_t to = task.inLow + task.inCount + move < outHigh ? task.inLow + task.inCount + move : outHigh;
        if (from >= to) continue;
        const double chance = task.chance[k];
        double* __restrict target = task.out + (from - task.outLow);
        const double* __restrict source = task.in + (from - move - task.inLow);
        const std::int64_t count = to - from;
        for (std::int64_t i = 0; i < count; ++i) target[i] += chance * source[i];
    }
}

}  // namespace
}  // namespace dravolin::exact
