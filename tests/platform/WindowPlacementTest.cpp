#include "platform/WindowPlacement.h"

#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
void PrintTo(const QRect& r, std::ostream* os) {
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
QT_END_NAMESPACE

namespace dravolin::platform {
namespace {

// The calculator's client area, and the frame a window manager with a title bar puts around it.
constexpr QSize kClient(473, 678);
constexpr QMargins kTitleBar(1, 23, 1, 1);

struct PlacementCase {
    const char* name;
    QRect area;
    QMargins frame;
    QRect placed;
};

const PlacementCase kPlacementCases[] = {
    // Halves rounded down on their own: 800 / 2 - 473 / 2 = 164, one more gap on the left.
    {"no_frame", {0, 0, 800, 800}, {}, {164, 61, 473, 678}},
    {"frame_with_title_bar", {0, 0, 1280, 1024}, kTitleBar, {403, 161, 475, 702}},
    {"area_beside_panels", {64, 30, 1216, 994}, kTitleBar, {435, 176, 475, 702}},
    {"larger_than_the_area_keeps_its_top_left_corner_in", {100, 50, 400, 500}, kTitleBar, {100, 50, 475, 702}},
};

TEST(WindowPlacement, CentresTheFrameInTheArea) {
    for (const PlacementCase& c : kPlacementCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CentredFrame(c.area, kClient, c.frame), c.placed);
    }
}

}  // namespace
}  // namespace dravolin::platform
