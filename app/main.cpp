#include "app/SimulatorApp.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    auto& app = dravolin::app::theApp;
    // FALSE: no message loop of our own; the dialog has ended.
    if (app.InitInstance()) QApplication::exec();
    app.ExitInstance();
    return 0;
}
