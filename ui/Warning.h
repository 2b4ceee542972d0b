#pragma once

#include <QString>

class QWidget;

namespace dravolin::ui {

// The calculator's failure box for the windows beside it: the warning icon, one OK button,
// the application's name as its title, modal to `owner`. Returns when it is answered.
void ShowWarning(QWidget* owner, const QString& text);

}  // namespace dravolin::ui
