#pragma once

#include <QUrl>

#include <functional>

namespace dravolin::platform {

// Hands an address to the user's browser or file viewer; false when that failed.
using UrlOpener = std::function<bool(const QUrl&)>;

bool OpenUrl(const QUrl& url);
// Replaces the opener (default QDesktopServices::openUrl); returns the previous one.
UrlOpener SetUrlOpener(UrlOpener opener);

}  // namespace dravolin::platform
