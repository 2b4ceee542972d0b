#include "cli/Errors.h"

#include "cli/Environment.h"
#include "cli/ExitStatus.h"
#include "text/Utf8.h"

#include <cstdint>
#include <ostream>

namespace dravolin::cli {
namespace {

// The length of the UTF-8 sequence that starts `text`, or 0 when it is not one; C1 controls,
// which a terminal obeys, count as not one.
std::size_t Utf8Length(std::string_view text) {
    const field_text::Utf8Char c = field_text::ReadUtf8(text);
    if (c.point >= 0x80 && c.point <= 0x9F) return 0;
    return c.length;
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
