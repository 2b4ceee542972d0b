/*
 * Gives the power-sum and stretch-round tasks entry points here, each handing its task unchanged
 * to the shared loop from BlockKernelLoops.
 */
#include "exact/BlockKernel.h"
#include "exact/BlockKernelLoops.h"

namespace dravolin::exact {

void PowerSumsX86_64V3(const PowerSumTask& task) { PowerSumLoop(task); }

void StretchRoundX86_64V3(const StretchRoundTask& task) { StretchRoundLoop(task); }

}  // namespace dravolin::exact
