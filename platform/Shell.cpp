#include "platform/Shell.h"

#include <QDesktopServices>

#include <utility>

namespace dravolin::platform {
namespace {

UrlOpener& currentOpener() {
    static UrlOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

}  // namespace

bool OpenUrl(const QUrl& url) { return currentOpener() && currentOpener()(url); }

UrlOpener SetUrlOpener(UrlOpener opener) { return std::exchange(currentOpener(), std::move(opener)); }

}  // namespace dravolin::platform
