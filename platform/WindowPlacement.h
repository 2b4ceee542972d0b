#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace dravolin::platform {

// Where the platform puts a dialog it centres: the frame (a client area of `clientSize` with
// `frame` around it) in the middle of `area`, then moved back inside `area` where it sticks
// out, the top-left corner last so that the title bar stays reachable. Returns the frame.
QRect CentredFrame(const QRect& area, const QSize& clientSize, const QMargins& frame);

}  // namespace dravolin::platform
