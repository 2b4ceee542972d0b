#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <vector>

namespace dravolin::test {

// Puts "IDC_NAME=text" entries into a window's controls as a user would: typed over a field's
// text (a Delete for none), a check box clicked into the state 1 or 0.
inline void EnterFields(QWidget* window, const QStringList& fields) {
    for (const QString& field : fields) {
        const QString name = field.section('=', 0, 0);
        const QString text = field.section('=', 1);
        if (auto* box = window->findChild<QCheckBox*>(name)) {
            if (box->isChecked() != (text == "1")) box->click();
            continue;
        }
        auto* edit = window->findChild<QLineEdit*>(name);
        QVERIFY2(edit != nullptr, qPrintable(name));
        edit->selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Delete);
        } else {
            QTest::keyClicks(edit, text);
        }
    }
}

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
            m_seen.push_back({box->text(), box->windowTitle(), box->icon(), static_cast<int>(box->buttons().size()),
                              box->parentWidget(), box->windowModality()});
            box->button(QMessageBox::Ok)->click();
        }
    }

    QTimer m_timer;
    std::vector<SeenMessageBox> m_seen;
};

}  // namespace dravolin::test
