#include "exact/BlockKernel.h"

#include "sim/CpuFeatures.h"

namespace dravolin::exact {

PowerSums BestPowerSums() {
    static const PowerSums best = [] {
#if defined(DRAVOLIN_X86_64_PATHS)
        if (sim::HasX86_64V3()) return &PowerSumsX86_64V3;
#endif
        return &PowerSumsBaseline;
    }();
    return best;
}

StretchRound BestStretchRound() {
    static const StretchRound best = [] {
#if defined(DRAVOLIN_X86_64_PATHS)
        if (sim::HasX86_64V3()) return &StretchRoundX86_64V3;
#endif
        return &StretchRoundBaseline;
    }();
    return best;
}

std::vector<BlockKernels> SupportedBlockKernels() {
    std::vector<BlockKernels> kernels{{&PowerSumsBaseline, &StretchRoundBaseline}};
#if defined(DRAVOLIN_X86_64_PATHS)
    if (sim::HasX86_64V3()) kernels.push_back({&PowerSumsX86_64V3, &StretchRoundX86_64V3});
#endif
    return kernels;
}

}  // namespace dravolin::exact
