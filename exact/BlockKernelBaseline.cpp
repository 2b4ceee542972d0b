#include "exact/BlockKernel.h"
#include "exact/BlockKernelLoops.h"

namespace dravolin::exact {

void PowerSumsBaseline(const PowerSumTask& task) { PowerSumLoop(task); }

void StretchRoundBaseline(const StretchRoundTask& task) { StretchRoundLoop(task); }

}  // namespace dravolin::exact
