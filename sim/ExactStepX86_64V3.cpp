/*
 * Runs the shared StepLoop kernel over the cells, compiled in this x86-64-v3 build.
 */
#include "sim/ExactStep.h"
#include "sim/ExactStepKernel.h"

namespace dravolin::sim::exact {

void StepCellsX86_64V3(const double* in, double* out, std::size_t count, double up, double down) {
    StepLoop(in, out, count, up, down);
}

}  // namespace dravolin::sim::exact
