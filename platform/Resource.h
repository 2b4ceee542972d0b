#pragma once

#include "platform/Afx.h"

#include <QImage>

namespace dravolin::platform {

// An image resource: its number and the function that draws it.
struct ImageResource {
    UINT id = 0;
    QImage (*make)() = nullptr;
};

// Shared images: each made once and kept for the life of the process; never destroyed by
// their users.
using HICON = const QImage*;
using HBITMAP = const QImage*;
HICON LoadIcon(const ImageResource& resource);
HBITMAP LoadBitmap(const ImageResource& resource);

}  // namespace dravolin::platform
