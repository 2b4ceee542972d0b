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

}  // namespace dravolin::exact
