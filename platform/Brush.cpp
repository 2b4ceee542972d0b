/*
 * Holds brushes as heap colour records: a CBrush owns at most one, and stock brushes stay in a
 * per-colour cache for the program's life.
 */
#include "platform/Brush.h"

#include <map>
#include <memory>

namespace dravolin::platform {

CBrush::~CBrush() { DeleteObject(); }

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    if (m_hObject != nullptr) return FALSE;
    m_hObject = new BrushObject{color};
    return TRUE;
}

BOOL CBrush::DeleteObject() {
    if (m_hObject == nullptr) return FALSE;
    delete m_hObject;
    m_hObject = nullptr;
    return TRUE;
}

HBRUSH GetSysColorBrush(COLORREF color) {
    static std::map<COLORREF, std::unique_ptr<BrushObject>> stock;
    // Map nodes keep their addresses as others are added, so a handle once handed out stays valid.
    auto& brush = stock[color];
    if (!brush) brush = std::make_unique<BrushObject>(BrushObject{color});
    return brush.get();
}

}  // namespace dravolin::platform
