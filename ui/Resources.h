#pragma once

#include "platform/DialogTemplate.h"
#include "platform/Resource.h"

#include <QImage>
#include <QUrl>

namespace dravolin::ui {

// The maker's web address, as the caption and the link picture show it.
inline constexpr const char* kWebAddress = DRAVOLIN_WEB_ADDRESS;
// What the link opens: the address, with https:// when it names no scheme.
QUrl WebAddressUrl();

// The application icon: a white capital sigma on dark blue, 32 x 32, opaque.
QImage DrawMainFrameIcon();
// The link picture: the web address in underlined blue on the window's orange, two colours.
QImage DrawLinkBitmap();

extern const platform::ImageResource kMainFrameIcon;     // IDR_MAINFRAME
extern const platform::ImageResource kLinkBitmap;        // IDB_LINK
extern const platform::DialogTemplate kSimulatorDialog;  // IDD_SIMULATOR_DIALOG

}  // namespace dravolin::ui
