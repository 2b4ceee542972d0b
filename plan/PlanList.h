#pragma once

#include "sim/Refusal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dravolin::plan {

// Values of a plan list, such as "1,2,5", "1-200" or "10-100/10", in any mix joined by commas:
// each item a value, a range with both ends included, or a range with a step.
inline constexpr std::int64_t kListMin = 1;
inline constexpr std::int64_t kListMax = 2'147'483'647;
// More values than this in one list is surely a typing slip, and would fill the memory.
inline constexpr std::size_t kListMaxValues = 1'000'000;

// A percent from 0 to 100 in decimal notation, blanks around it allowed; -0 is 0.
std::optional<double> ReadPercent(std::string_view text);

// The values of `list` in increasing order without repeats, or the reason it cannot be read.
sim::Checked<std::vector<std::int32_t>> ParsePlanList(std::string_view list);

}  // namespace dravolin::plan
