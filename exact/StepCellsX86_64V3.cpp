#include "exact/StepCells.h"
#include "exact/StepCellsKernel.h"

namespace dravolin::exact {

void StepCellsX86_64V3(const double* in, double* out, std::size_t count, double up, double down) {
    StepLoop(in, out, count, up, down);
}

void StepOutcomesX86_64V3(const double* in, double* out, std::size_t count, const double* chance,
                          const std::size_t* offset, std::size_t outcomes) {
    OutcomesLoop(in, out, count, chance, offset, outcomes);
}

}  // namespace dravolin::exact
