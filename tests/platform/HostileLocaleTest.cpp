/*
 * Runs each locale-sensitive number read and write, plus a histogram report, first in the C locale
 * and then under a locale whose decimal point is a comma, and requires identical text. Both the C
 * setlocale state and the C++ global locale are switched, so code that consults either one is
 * covered.
 */
#include "platform/text/FieldText.h"
#include "sim/Report.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <sstream>

namespace dravolin::field_text {
namespace {

constexpr const char* kCommaLocale = "de_DE.UTF-8";

// Everything locale-sensitive that the calculator writes or reads, as one text.
std::string Transcript() {
    std::ostringstream out;
    for (const char* text : {"0.5", "1,5", " 1e3 ", ".25", "1.5e-3", "+7", "-7", "1.000"}) {
        const auto number = ReadNumber(text);
        out << text << " -> " << (number ? WriteNumber(*number) : "fail") << '\n';
        const auto integer = ReadSigned(text);
        out << text << " -> " << (integer ? WriteSigned(*integer) : "fail") << '\n';
    }
    for (double v : {0.4975, 1234567.891, 1e-5, 2.5e20, -0.0}) out << WriteNumber(v) << '\n';
    std::array<double, sim::kHistogramBuckets> percent{};
    percent[0] = 12.34;
    percent[38] = 0.0625;
    out << sim::FormatHistogramReport(1000, percent);
    return out.str();
}

TEST(HostileLocale, CommaDecimalLocaleChangesNothing) {
    const std::string expected = Transcript();
    ASSERT_NE(std::setlocale(LC_ALL, kCommaLocale), nullptr)
        << kCommaLocale << " is missing: tools/test generates it";
    const std::locale previous = std::locale::global(std::locale(kCommaLocale));
    // Confirms the switch took effect; otherwise the comparison would pass without testing
    // anything.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    const std::string hostile = Transcript();

    // Restored before comparing, so later tests in the same process run in the C locale again.
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(hostile, expected);
    // Requires the expected text to hold a report band and a written number, so two equally broken
    // transcripts cannot match.
    EXPECT_NE(expected.find("   1001\t-   2000\t"), std::string::npos);
    EXPECT_NE(expected.find("0.4975"), std::string::npos);
}

}  // namespace
}  // namespace dravolin::field_text
