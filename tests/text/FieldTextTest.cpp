/*
 * Tests for field_text's readers and writers. A table of texts is read as signed, unsigned or
 * number fields, with the exact value or the failure each should give. Written texts are checked
 * against expected strings. Round trips are run on chosen edge values and on pseudo-random bit
 * patterns from a fixed generator, so the same patterns are drawn on every run. A local Read
 * helper puts all three readers behind one FieldKind switch, so a single table covers them.
 */
#include "text/FieldText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace dravolin::field_text {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();

struct ReadCase {
    const char* name;
    FieldKind kind;
    std::string text;
    // A double can hold every int32 and uint32 result exactly, so one column serves all three
    // kinds.
    std::optional<double> value;  // nullopt: the read fails with the kind's message
};

// Each integer reader's result is widened to optional<double>, so every row compares against a
// double.
std::optional<double> Read(FieldKind kind, std::string_view text) {
    switch (kind) {
    case FieldKind::Signed:
        if (auto v = ReadSigned(text)) return *v;
        return std::nullopt;
    case FieldKind::Unsigned:
        if (auto v = ReadUnsigned(text)) return *v;
        return std::nullopt;
    case FieldKind::Number: return ReadNumber(text);
    }
    // This is reached only for a FieldKind value outside the three enumerators.
    return std::nullopt;
}

constexpr FieldKind S = FieldKind::Signed;
constexpr FieldKind U = FieldKind::Unsigned;
constexpr FieldKind N = FieldKind::Number;

// A signed zero fails, while "0" and "00" read as 0. Numbers past the integer ranges clamp instead
// of failing. Only the first 31 characters are judged: "7" plus 30 blanks puts the x 32nd, so it
// reads 7, but 31 blanks put the 7 32nd and leave nothing to read. An underflow to zero fails
// unless the digits are zero, and an overflow reads as infinity.
const ReadCase kReads[] = {
    {"blanks_and_tabs_around", U, " \t42 \t", 42},
    {"trailing_word_fails", U, "42 x", std::nullopt},
    {"minus_fails_unsigned", U, "-5", std::nullopt},
    {"minus_after_blanks_fails_unsigned", U, "  -5", std::nullopt},
    {"minus_reads_signed", S, "-5", -5},
    {"minus_after_blanks_reads_signed", S, " \t-5", -5},
    {"plus_signed", S, "+5", 5},
    {"plus_unsigned", U, "+5", 5},
    {"plus_zero_signed", S, "+0", std::nullopt},
    {"minus_zero_signed", S, "-0", std::nullopt},
    {"plus_zero_unsigned", U, "+0", std::nullopt},
    {"minus_zero_unsigned", U, "-0", std::nullopt},
    {"empty_signed", S, "", std::nullopt},
    {"empty_unsigned", U, "", std::nullopt},
    {"blank_signed", S, "   ", std::nullopt},
    {"tab_unsigned", U, "\t", std::nullopt},
    {"zero", U, "0", 0},
    {"double_zero", S, "00", 0},
    {"zero_then_blank", S, "0 ", 0},
    {"lone_sign", S, "-", std::nullopt},
    {"sign_then_blank", S, "+ 5", std::nullopt},
    {"exponent_in_integer", S, "1e3", std::nullopt},
    {"fraction_in_integer", U, "1.5", std::nullopt},
    {"hex_in_integer", U, "0x10", std::nullopt},
    {"letters", U, "abc", std::nullopt},
    {"newline_is_not_blank", U, "5\n", std::nullopt},
    {"unsigned_clamps", U, "4294967296", 4294967295.0},
    {"unsigned_clamps_long", U, "99999999999999999999999", 4294967295.0},
    {"unsigned_max", U, "4294967295", 4294967295.0},
    {"signed_clamps_high", S, "3000000000", 2147483647.0},
    {"signed_clamps_low", S, "-3000000000", -2147483648.0},
    {"signed_min", S, "-2147483648", -2147483648.0},
    {"judged_first_31", U, "7" + std::string(30, ' ') + "x", 7},
    {"blank_first_31", U, std::string(31, ' ') + "7", std::nullopt},
    {"number_judged_first_31", N, "0.5" + std::string(28, ' ') + "x", 0.5},
    {"number_exponent", N, "1e3", 1000},
    {"number_point_lead", N, ".5", 0.5},
    {"number_point_trail", N, "5.", 5},
    {"number_signed", N, "-2.25", -2.25},
    {"number_plus", N, "+2.25", 2.25},
    {"number_blanks", N, "\t 0.5  ", 0.5},
    {"number_upper_exponent", N, "2E-1", 0.2},
    {"number_point_zero", N, ".0", std::nullopt},
    {"number_minus_zero", N, "-0", std::nullopt},
    {"number_plus_zero_point", N, "+0.0", std::nullopt},
    {"number_zero", N, "0.0", 0},
    {"number_zero_tiny", N, "0e-999", 0},
    {"number_underflow", N, "1e-999", std::nullopt},
    {"number_subnormal", N, "5e-324", 4.9406564584124654e-324},
    {"number_overflow", N, "1e999", kInf},
    {"number_negative_overflow", N, "-1e999", -kInf},
    {"number_huge_exponent", N, "1e99999999999999999999", kInf},
    {"number_inf", N, "inf", std::nullopt},
    {"number_infinity", N, "Infinity", std::nullopt},
    {"number_nan", N, "nan", std::nullopt},
    {"number_hex", N, "0x10", std::nullopt},
    {"number_comma", N, "0,5", std::nullopt},
    {"number_two_points", N, "1.2.3", std::nullopt},
    {"number_dangling_exponent", N, "1e", std::nullopt},
    {"number_dangling_exponent_sign", N, "1e+", std::nullopt},
    {"number_lone_point", N, ".", std::nullopt},
    {"number_empty", N, "", std::nullopt},
    {"number_rounds_to_nearest", N, "0.1", 0.1},
    {"number_many_digits", N, "123456789012345678901234567890", 1.2345678901234568e29},
};

TEST(FieldText, ReadsAsTheDialogDoes) {
    for (const ReadCase& c : kReads) {
        SCOPED_TRACE(c.name);
        // Comparing the optionals needs nullopt against nullopt and otherwise exact equality, so
        // "0.1" must round to the nearest double.
        EXPECT_EQ(Read(c.kind, c.text), c.value);
    }
}

TEST(FieldText, FailureMessages) {
    EXPECT_EQ(FailureMessage(FieldKind::Signed), "Please enter an integer.");
    EXPECT_EQ(FailureMessage(FieldKind::Unsigned), "Please enter a positive integer.");
    EXPECT_EQ(FailureMessage(FieldKind::Number), "Please enter a number.");
}

TEST(FieldText, WritesIntegers) {
    EXPECT_EQ(WriteSigned(-5), "-5");
    // The most negative int32 must be written without negating it into overflow.
    EXPECT_EQ(WriteSigned(std::numeric_limits<std::int32_t>::min()), "-2147483648");
    EXPECT_EQ(WriteUnsigned(4294967295u), "4294967295");
    EXPECT_EQ(WriteUnsigned(0), "0");
}

TEST(FieldText, WritesNumbers) {
    struct Case {
        const char* name;
        double value;
        const char* text;
    };
    // Fifteen significant digits, written fixed from 1e-4 up to below 1e15 and with an exponent of
    // at least three digits outside that. 999999999999999.5 rounds to sixteen nines and carries
    // into 1e+015.
    const Case cases[] = {
        {"default_probability", 0.4975, "0.4975"},
        {"sum_rounds_to_15_digits", 0.1 + 0.2, "0.3"},
        {"small_uses_exponent", 0.00001, "1e-005"},
        {"fixed_down_to_ten_thousandths", 0.0001, "0.0001"},
        {"large_uses_exponent", 1e15, "1e+015"},
        {"fifteen_digits_fixed", 123456789012345.0, "123456789012345"},
        {"exponent_keeps_digits", 1.5e20, "1.5e+020"},
        {"three_digit_exponent", 1e300, "1e+300"},
        {"exponent_from_e_notation", 1000.0, "1000"},
        {"negative_zero", -0.0, "0"},
        {"negative", -74.5, "-74.5"},
        {"half_rounds_up", 0.5000000000000005, "0.500000000000001"},
        {"tie_carries", 999999999999999.5, "1e+015"},
        // Rounding up would carry past double's range, to a text that reads as infinity.
        {"largest_rounds_down", kMax, "1.79769313486231e+308"},
        {"negative_largest_rounds_down", -kMax, "-1.79769313486231e+308"},
        {"first_carry_rounds_down", 1.7976931348623151e308, "1.79769313486231e+308"},
        {"last_without_carry", 1.7976931348623149e308, "1.79769313486231e+308"},
        {"near_the_largest", 1.7976931348623e308, "1.7976931348623e+308"},
        {"nan", std::nan(""), "nan"},
        {"infinity", kInf, "inf"},
        {"negative_infinity", -kInf, "-inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WriteNumber(c.value), c.text);
    }
}

TEST(FieldText, WrittenNumbersReadBackUnlessNotFinite) {
    // -0.0 writes as "0", which reads back as 0.
    for (double v : {0.4975, -0.0, 1e-5, 1e15, 1.5e20, 6000.0, -200.0}) {
        SCOPED_TRACE(v);
        ASSERT_TRUE(ReadNumber(WriteNumber(v)).has_value());
    }
    // Non-finite values write as "nan", "inf" and "-inf", which ReadNumber rejects.
    for (double v : {std::nan(""), kInf, -kInf}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(ReadNumber(WriteNumber(v)), std::nullopt);
    }
}

// A Start with untouched fields reads back what the last write showed: every finite value
// writes as a text that reads back finite, within the 15 digits written, and that writes
// again as the same text.
::testing::AssertionResult NumberRoundTrips(double value) {
    const std::string text = WriteNumber(value);
    const std::optional<double> read = ReadNumber(text);
    const bool finite = read && std::isfinite(*read);
    // Rounding to 15 significant digits errs by at most 5e-15 of the value, which is inside 1e-14.
    // For 0 the bound is 0: -0.0 writes "0", which reads back 0 with a difference of 0. Writing
    // the value read back must give the same text again.
    if (finite && std::fabs(*read - value) <= std::fabs(value) * 1e-14 && WriteNumber(*read) == text) {
        return ::testing::AssertionSuccess();
    }
    std::uint64_t bits = 0;
    // The bits are given in hex, so a failing double can be rebuilt exactly.
    std::memcpy(&bits, &value, sizeof bits);
    std::ostringstream failure;
    failure << std::setprecision(17) << value << " (bits 0x" << std::hex << bits << std::dec << ") wrote '" << text
            << "'";
    if (!finite) {
        failure << ", not read back finite";
    } else {
        failure << ", read back as " << *read << ", rewritten as '" << WriteNumber(*read) << "'";
    }
    return ::testing::AssertionFailure() << failure.str();
}

// SplitMix64: a fixed sequence of bit patterns, the same on every run.
std::uint64_t NextBits(std::uint64_t& state) {
    // `state` advances in place, so repeated calls with one variable walk the sequence, and a
    // given starting state always yields the same patterns.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

TEST(FieldText, WrittenValuesReadBackAsWritten) {
    // The edges include both sides of the fixed and exponent switch: 9.99999999999999e-5 just
    // below 1e-4, and 99999999999999.9 and 999999999999999.5 just below 1e15. They also include
    // the smallest normal double, the subnormal below it and denorm_min.
    std::vector<double> edges = {
        0.0,
        -0.0,
        0.4975,
        0.1 + 0.2,
        1e-5,
        0.0001,
        9.99999999999999e-5,
        99999999999999.9,
        999999999999999.5,
        1e15,
        0.5000000000000005,
        1e300,
        -1e-300,
        std::numeric_limits<double>::min(),
        std::nextafter(std::numeric_limits<double>::min(), 0.0),
        std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::denorm_min(),
        1.797693134862315e308,
        1.79769313486231e308,
        std::nextafter(1.79769313486231e308, 0.0),
    };
    // The top of the range, where a rounded text can pass the largest double.
    double top = kMax;
    // This walks down from the largest double one step at a time, adding 16 values and their
    // negatives.
    for (int i = 0; i < 16; ++i, top = std::nextafter(top, 0.0)) {
        edges.push_back(top);
        edges.push_back(-top);
    }
    // EXPECT reports every edge that fails, not just the first.
    for (const double v : edges) EXPECT_TRUE(NumberRoundTrips(v));

    std::uint64_t state = 20240601;
    // The bit patterns are reinterpreted as doubles; infinities and NaNs are skipped, since they
    // do not read back. ASSERT stops at the first failure, so a wide fault does not print
    // thousands of messages.
    for (int i = 0; i < 50000; ++i) {
        const std::uint64_t bits = NextBits(state);
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) continue;
        ASSERT_TRUE(NumberRoundTrips(v));
    }
}

TEST(FieldText, WrittenIntegersReadBackAsThemselves) {
    // Each pattern is also read as an int32 through the cast, so 2147483648u becomes the most
    // negative int32 and 4294967295u becomes -1.
    std::vector<std::uint32_t> patterns = {0, 1, 2147483647u, 2147483648u, 4294967295u};
    std::uint64_t state = 7;
    for (int i = 0; i < 10000; ++i) patterns.push_back(static_cast<std::uint32_t>(NextBits(state)));
    for (const std::uint32_t bits : patterns) {
        SCOPED_TRACE(bits);
        EXPECT_EQ(ReadUnsigned(WriteUnsigned(bits)), bits);
        const auto value = static_cast<std::int32_t>(bits);
        EXPECT_EQ(ReadSigned(WriteSigned(value)), value);
    }
}

}  // namespace
}  // namespace dravolin::field_text
