#pragma once

#include <QMenu>

namespace dravolin::ui {

// A menu that opens with its first entry active, so that Enter alone takes it, and whose
// first Down keeps that entry: as on Windows, where Down first selects the first entry.
class FirstActiveMenu : public QMenu {
public:
    explicit FirstActiveMenu(QWidget* parent = nullptr);

    // Opens at `globalPos` with the first enabled entry active.
    void Open(const QPoint& globalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QAction* firstEnabled() const;

    bool m_fresh = false;  // opened, and no key pressed since
};

}  // namespace dravolin::ui
