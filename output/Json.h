#pragma once

#include "output/PlanOutput.h"
#include "output/RunOutput.h"

#include <iosfwd>

namespace dravolin::output {

// The run as one JSON object on one line: its seed, inputs, results, figures, standard errors,
// the exact answer when there is one, and the report. Every double in its shortest text that
// reads back to it; not-finite ones as null.
void WriteRunJson(std::ostream& out, const RunOutput& run);

// A plan search as one JSON object on one line: the offer, the ranking's counts and every
// ranked plan.
void WritePlanJson(std::ostream& out, const PlanReport& report);

}  // namespace dravolin::output
