#pragma once

// The figures every form of a result lists, once: the key CSV and JSON use, the label the
// text and the window show, and where the value lives.

#include "exact/ExactResults.h"

namespace dravolin::output {

// The net-win percentiles.
struct PercentileField {
    const char* key;    // "p10"
    const char* label;  // "P10"
    double exact::NetWinPercentiles::*value;
};

inline constexpr PercentileField kPercentileFields[] = {
    {"p10", "P10", &exact::NetWinPercentiles::p10}, {"p25", "P25", &exact::NetWinPercentiles::p25},
    {"p50", "P50", &exact::NetWinPercentiles::p50}, {"p75", "P75", &exact::NetWinPercentiles::p75},
    {"p90", "P90", &exact::NetWinPercentiles::p90},
};

// The planner's figures of a plan beside its rounds and percentiles, in the order CSV and JSON
// list them.
struct PlanFigureField {
    const char* key;
    double exact::ExactPlanFigures::*value;
};

inline constexpr PlanFigureField kPlanFigureFields[] = {
    {"averageWin", &exact::ExactPlanFigures::averageWin},
    {"lostPercent", &exact::ExactPlanFigures::lostPercent},
    {"profitPercent", &exact::ExactPlanFigures::profitPercent},
    {"cappedPercent", &exact::ExactPlanFigures::cappedPercent},
    {"averageWagered", &exact::ExactPlanFigures::averageWagered},
    {"newBetPercent", &exact::ExactPlanFigures::newBetPercent},
};

}  // namespace dravolin::output
