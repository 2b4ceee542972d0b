#pragma once

#include "platform/Button.h"

namespace dravolin::ui {

// A push button drawn as a flat face in one colour with its caption in black, centred.
// Pressed, focused or not, it looks the same.
class CColorButton : public platform::CButton {
public:
    CColorButton() = default;
    ~CColorButton() override = default;

    void DrawItem(platform::LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    platform::COLORREF m_faceColor = 0;  // set by the owner before the first drawing
};

}  // namespace dravolin::ui
