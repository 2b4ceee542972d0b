#include "platform/Button.h"

namespace dravolin::platform {

void CButton::DrawItem(LPDRAWITEMSTRUCT /*lpDrawItemStruct*/) {}

}  // namespace dravolin::platform
