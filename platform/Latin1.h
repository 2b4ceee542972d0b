#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace dravolin::platform {

// Window texts are 8-bit: one byte, one character.
inline QString FromLatin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToLatin1(const QString& text) { return text.toLatin1().toStdString(); }

}  // namespace dravolin::platform
