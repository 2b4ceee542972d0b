#pragma once

#include "platform/Afx.h"

#include <QImage>

namespace dravolin::platform {

// An image resource: its number and the function that draws it.
struct ImageResource {
    UINT id = 0;
    QImage (*make)() = nullptr;
};

// A shared icon: made once, kept for the life of the process, never destroyed by its users.
using HICON = const QImage*;
HICON LoadIcon(const ImageResource& resource);

}  // namespace dravolin::platform
