// The field readers and writers on any bytes: no crash and no undefined behaviour, what a
// writer gives reads back as its value, and a comma-decimal locale changes nothing.

#include "FuzzSupport.h"

#include "text/FieldText.h"

#include <bit>
#include <clocale>
#include <cmath>
#include <cstring>
#include <locale>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace dravolin::field_text;
using dravolin::fuzz::Fail;

constexpr const char* kCommaLocale = "de_DE.UTF-8";
constexpr std::size_t kJudgedLength = 31;

std::locale commaLocale;

std::string Quoted(std::string_view text) {
    std::string out = "'";
    for (const unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        }
    }
    return out + "'";
}

void CheckSigned(std::int32_t value) {
    const std::string text = WriteSigned(value);
    if (ReadSigned(text) != value) Fail("signed " + text + " does not read back");
}

void CheckUnsigned(std::uint32_t value) {
    const std::string text = WriteUnsigned(value);
    if (ReadUnsigned(text) != value) Fail("unsigned " + text + " does not read back");
}

// A finite number is written as text that reads back finite and is written the same again;
// "nan" and "inf" do not read.
void CheckNumber(double value) {
    const std::string text = WriteNumber(value);
    const std::optional<double> back = ReadNumber(text);
    if (!std::isfinite(value)) {
        if (back) Fail("not-finite number " + text + " reads");
        return;
    }
    if (!back || !std::isfinite(*back)) Fail("number " + text + " does not read back finite");
    if (WriteNumber(*back) != text) Fail("number " + text + " reads back as " + WriteNumber(*back));
}

// What the readers make of `text`, and the writers of that.
std::string Transcript(std::string_view text) {
    std::string out;
    const std::optional<std::int32_t> s = ReadSigned(text);
    out += s ? WriteSigned(*s) : "fail";
    const std::optional<std::uint32_t> u = ReadUnsigned(text);
    out += '|' + (u ? WriteUnsigned(*u) : "fail");
    const std::optional<double> n = ReadNumber(text);
    out += '|' + (n ? WriteNumber(*n) : "fail");
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    try {
        commaLocale = std::locale(kCommaLocale);
    } catch (const std::runtime_error&) {
        std::fprintf(stderr, "the locale %s is missing: tools/fuzz generates it\n", kCommaLocale);
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // The same bits as a value of each kind.
    std::uint64_t bits = 0;
    std::memcpy(&bits, data, std::min(size, sizeof bits));
    CheckSigned(static_cast<std::int32_t>(bits));
    CheckUnsigned(static_cast<std::uint32_t>(bits));
    CheckNumber(std::bit_cast<double>(bits));

    // The text read as each kind, and written back.
    if (const auto s = ReadSigned(text)) CheckSigned(*s);
    if (const auto u = ReadUnsigned(text)) CheckUnsigned(*u);
    if (const auto n = ReadNumber(text)) {
        if (std::isnan(*n)) Fail("reads as nan: " + Quoted(text));
        CheckNumber(*n);
    }

    const std::string plain = Transcript(text);
    if (Transcript(text.substr(0, kJudgedLength)) != plain) {
        Fail("a character past the 31st changes the read: " + Quoted(text));
    }

    // Under a comma-decimal locale, in C and in C++, everything reads and writes the same.
    std::setlocale(LC_ALL, kCommaLocale);
    std::locale::global(commaLocale);
    const std::string hostile = Transcript(text) + '|' + WriteNumber(std::bit_cast<double>(bits));
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    if (hostile != plain + '|' + WriteNumber(std::bit_cast<double>(bits))) {
        Fail("the comma locale changes " + Quoted(text) + ": " + hostile + " vs " + plain);
    }
    return 0;
}
