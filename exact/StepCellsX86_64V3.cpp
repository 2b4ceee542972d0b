#include "exact/StepCells.h"
#include "exact/StepCellsKernel.h"

namespace dravolin::exact {

void StepCellsX86_64V3(const double* in, double* out, std::size_t count, double up, double down) {
    StepLoop(in, out, count, up, down);
}

}  // namespace dravolin::exact
