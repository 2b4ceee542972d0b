#pragma once

// Reading text that should be UTF-8 but may not be: a file name from an old archive, a game's name.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dravolin::field_text {

// The code point that starts `text` and the bytes it takes; length 0 where `text` does not start
// with a well-formed UTF-8 sequence (overlong forms and surrogates included).
struct Utf8Char {
    std::uint32_t point = 0;
    std::size_t length = 0;
};

Utf8Char ReadUtf8(std::string_view text);

}  // namespace dravolin::field_text
