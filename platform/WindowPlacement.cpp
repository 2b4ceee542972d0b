#include "platform/WindowPlacement.h"

namespace dravolin::platform {

QRect CentredFrame(const QRect& area, const QSize& clientSize, const QMargins& frame) {
    const QSize size = clientSize.grownBy(frame);
    // Half the area less half the frame, each rounded down on its own, as the platform does.
    const int right = area.x() + area.width();
    const int bottom = area.y() + area.height();
    int x = (area.x() + right) / 2 - size.width() / 2;
    int y = (area.y() + bottom) / 2 - size.height() / 2;
    if (x + size.width() > right) x = right - size.width();
    if (x < area.x()) x = area.x();
    if (y + size.height() > bottom) y = bottom - size.height();
    if (y < area.y()) y = area.y();
    return {QPoint(x, y), size};
}

}  // namespace dravolin::platform
