#include "platform/Shell.h"

#include <QDesktopServices>

#include <utility>

namespace dravolin::platform {
namespace {

UrlOpener& CurrentOpener() {
    static UrlOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

}  // namespace

bool OpenUrl(const QUrl& url) { return CurrentOpener() && CurrentOpener()(url); }

UrlOpener SetUrlOpener(UrlOpener opener) { return std::exchange(CurrentOpener(), std::move(opener)); }

}  // namespace dravolin::platform
