#include "app/SimulatorApp.h"
#include "ui/OfferWindow.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // The user's own settings, where the Offer window keeps its inputs between launches.
    dravolin::ui::OfferWindow::RememberInputsIn(
        QSettings(QSettings::IniFormat, QSettings::UserScope, "Dravolin", "Dravolin").fileName());
    auto& app = dravolin::app::theApp;
    // FALSE: no message loop of our own; the dialog has ended.
    if (app.InitInstance()) QApplication::exec();
    app.ExitInstance();
    return 0;
}
