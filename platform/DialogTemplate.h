#pragma once

#include "platform/Afx.h"
#include "platform/Resource.h"

#include <span>
#include <string_view>

namespace dravolin::platform {

// The window classes of the dialog manager's controls.
enum class ControlClass { Button, Edit, Static };

// One control of a dialog template; position and size in dialog units.
struct ControlTemplate {
    int id;
    const char* name;  // the control's object name, e.g. "IDC_BET"
    ControlClass windowClass;
    const char* text;            // caption, or nullptr
    const ImageResource* image;  // the bitmap of an SS_BITMAP picture, or nullptr
    short x, y, cx, cy;
    DWORD style;
    DWORD exStyle;
};

// A dialog template: the window, its font and its controls in tab order.
struct DialogTemplate {
    UINT id;
    std::string_view caption;
    const char* typeface;
    int pointSize;
    short x, y, cx, cy;
    DWORD style;
    DWORD exStyle;
    std::span<const ControlTemplate> controls;
};

}  // namespace dravolin::platform
