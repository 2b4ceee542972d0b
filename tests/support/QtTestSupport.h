#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace dravolin::test {

// What a message box showed before it was answered.
struct SeenMessageBox {
    QString text;
    QString title;
    QMessageBox::Icon icon;
    int buttonCount;
    QPointer<QWidget> parent;
    Qt::WindowModality modality;
};

// While it lives, answers every message box that opens with OK and remembers it. A box
// runs its own event loop, which is where the timer fires.
class MessageBoxAnswerer {
public:
    MessageBoxAnswerer() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start();
    }

    const std::vector<SeenMessageBox>& seen() const { return m_seen; }

private:
    void answer() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible()) continue;
            m_seen.push_back({box->text(), box->windowTitle(), box->icon(),
                              static_cast<int>(box->buttons().size()), box->parentWidget(),
                              box->windowModality()});
            box->button(QMessageBox::Ok)->click();
        }
    }

    QTimer m_timer;
    std::vector<SeenMessageBox> m_seen;
};

}  // namespace dravolin::test
