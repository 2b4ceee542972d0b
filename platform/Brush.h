#pragma once

#include "platform/Afx.h"

namespace dravolin::platform {

// What a brush handle refers to: a solid colour.
struct BrushObject {
    COLORREF color = 0;
};
using HBRUSH = BrushObject*;

// A brush object that owns its handle from CreateSolidBrush until it is deleted or destroyed.
class CBrush {
public:
    CBrush() = default;
    ~CBrush();
    CBrush(const CBrush&) = delete;
    CBrush& operator=(const CBrush&) = delete;

    BOOL CreateSolidBrush(COLORREF color);
    BOOL DeleteObject();
    operator HBRUSH() const { return m_hObject; }

    HBRUSH m_hObject = nullptr;
};

// The brush a context starts with and a default colour request hands out: never deleted.
HBRUSH GetSysColorBrush(COLORREF color);

}  // namespace dravolin::platform
