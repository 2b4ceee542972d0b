#pragma once

// The innermost loop of the exact model, compiled once per instruction set like the fast
// engine. Every build does the same two products and one sum per cell, and no product is fused
// into the sum, so all give the same doubles.

#include <cstddef>

namespace dravolin::exact {

// out[i] = up x in[i] + down x in[i + 1] for i in 0..count-1; `in` holds count + 1 cells.
using StepCells = void (*)(const double* in, double* out, std::size_t count, double up, double down);

void StepCellsBaseline(const double* in, double* out, std::size_t count, double up, double down);
#if defined(DRAVOLIN_X86_64_PATHS)
void StepCellsX86_64V3(const double* in, double* out, std::size_t count, double up, double down);
#endif

// The widest build this CPU runs.
StepCells BestStepCells();

// out[i] = sum over k of chance[k] x in[i + offset[k]] for i in 0..count-1, the products added in
// the order of k: one round of a game with `outcomes` outcomes.
using StepOutcomes = void (*)(const double* in, double* out, std::size_t count, const double* chance,
                              const std::size_t* offset, std::size_t outcomes);

void StepOutcomesBaseline(const double* in, double* out, std::size_t count, const double* chance,
                          const std::size_t* offset, std::size_t outcomes);
#if defined(DRAVOLIN_X86_64_PATHS)
void StepOutcomesX86_64V3(const double* in, double* out, std::size_t count, const double* chance,
                          const std::size_t* offset, std::size_t outcomes);
#endif

StepOutcomes BestStepOutcomes();

}  // namespace dravolin::exact
