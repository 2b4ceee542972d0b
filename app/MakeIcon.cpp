// Writes the application icon as a PNG file, for the desktop entry.
#include "ui/Resources.h"

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <out.png>\n", argv[0]);
        return 2;
    }
    return dravolin::ui::DrawMainFrameIcon().save(argv[1], "PNG") ? 0 : 1;
}
