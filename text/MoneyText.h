#pragma once

// Dollars as every text of the program writes them: "$5", "-$5", "$2.50".

#include <cstdint>
#include <string>

namespace dravolin::field_text {

// Whole dollars, the minus before the sign.
std::string WriteDollars(std::int64_t dollars);

// To `decimals` places, halves rounded up; a minus only where a digit shown is not 0.
std::string WriteDollars(double dollars, int decimals);

}  // namespace dravolin::field_text
