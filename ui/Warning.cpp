#include "ui/Warning.h"

#include "platform/WinApp.h"
#include "platform/Wnd.h"

#include <QMessageBox>

namespace dravolin::ui {

void ShowWarning(QWidget* owner, const QString& text) {
    // As platform::AfxMessageBox builds it, but with text in any script: file names need it.
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(platform::AfxGetAppName()), text, QMessageBox::Ok,
                    owner);
    box.setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
}

}  // namespace dravolin::ui
