#include "exact/StepCells.h"

#include "sim/CpuFeatures.h"

namespace dravolin::exact {

StepCells BestStepCells() {
    static const StepCells best = [] {
#if defined(DRAVOLIN_X86_64_PATHS)
        if (sim::HasX86_64V3()) return &StepCellsX86_64V3;
#endif
        return &StepCellsBaseline;
    }();
    return best;
}

StepOutcomes BestStepOutcomes() {
    static const StepOutcomes best = [] {
#if defined(DRAVOLIN_X86_64_PATHS)
        if (sim::HasX86_64V3()) return &StepOutcomesX86_64V3;
#endif
        return &StepOutcomesBaseline;
    }();
    return best;
}

}  // namespace dravolin::exact
