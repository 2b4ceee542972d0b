#pragma once

#include <QObject>

namespace dravolin::ui {

// The calculator's news for the windows beside it: a run starts, a run has finished. Both come
// on the window's thread, inside the run's handler.
class RunNotifier : public QObject {
    Q_OBJECT

signals:
    void runStarting();
    void runFinished();
};

}  // namespace dravolin::ui
