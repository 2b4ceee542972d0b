#pragma once

#include "exact/ExactResults.h"
#include "output/RunOutput.h"

#include <string>
#include <string_view>

namespace dravolin::output {

// The figures of `run` beside their exact values (none while the answer is worked out or
// refused), each with its standard error and how many standard errors apart the two are; then
// what only the exact answer knows. `state` says where the exact answer stands.
std::string ExactFiguresText(const RunOutput& run, const exact::ExactResults* exact, std::string_view state);

}  // namespace dravolin::output
