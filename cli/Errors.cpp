#include "cli/Errors.h"

#include "cli/ExitStatus.h"
#include "cli/Environment.h"

#include <cstdint>
#include <ostream>

namespace dravolin::cli {
namespace {

// The length of the UTF-8 sequence that starts `text`, or 0 when it is not one; C1 controls,
// which a terminal obeys, count as not one.
std::size_t Utf8Length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    std::uint32_t point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) return 0;
        point = point << 6 | (byte(i) & 0x3Fu);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
    if (point >= 0x80 && point <= 0x9F) return 0;
    return length;
}

std::string Hex(unsigned char c) {
    const char* digits = "0123456789abcdef";
    return std::string("\\x") + digits[c >> 4] + digits[c & 0xF];
}

}  // namespace

std::string Escaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
        } else if (c == '\n') {
            out += "\\n";
            ++i;
        } else if (c == '\r') {
            out += "\\r";
            ++i;
        } else if (c == '\t') {
            out += "\\t";
            ++i;
        } else if (const std::size_t length = c >= 0x80 ? Utf8Length(text.substr(i)) : 0; length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += Hex(c);
            ++i;
        }
    }
    return out;
}

void PrintError(std::ostream& err, std::string_view message) {
    err << kProgramName << ": " << Escaped(message) << '\n';
}

int FinishOutput(std::ostream& out, std::ostream& err, const Environment& environment) {
    out.flush();
    if (out) return kExitOk;
    const std::string reason = environment.outputError ? environment.outputError() : "";
    PrintError(err, "standard output: " + (reason.empty() ? std::string("write error") : reason));
    return kExitFailure;
}

}  // namespace dravolin::cli
