/*
 * A QMenu that, when opened through Open, makes its first enabled, visible, non-separator entry
 * active. It swallows the first plain Down press while that entry is still active. m_fresh means
 * no key has come since Open, and any key press or hiding clears it.
 */
#include "ui/FirstActiveMenu.h"

#include <QKeyEvent>

namespace dravolin::ui {

FirstActiveMenu::FirstActiveMenu(QWidget* parent) : QMenu(parent) {}

QAction* FirstActiveMenu::firstEnabled() const {
    for (QAction* action : actions()) {
        if (!action->isSeparator() && action->isEnabled() && action->isVisible()) return action;
    }
    return nullptr;
}

void FirstActiveMenu::Open(const QPoint& globalPos) {
    popup(globalPos);
    m_fresh = true;
    if (QAction* first = firstEnabled()) setActiveAction(first);
}

void FirstActiveMenu::keyPressEvent(QKeyEvent* event) {
    const bool fresh = m_fresh;
    m_fresh = false;
    if (fresh && event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && activeAction() != nullptr &&
        activeAction() == firstEnabled()) {
        event->accept();
        return;
    }
    QMenu::keyPressEvent(event);
}

void FirstActiveMenu::hideEvent(QHideEvent* event) {
    m_fresh = false;
    QMenu::hideEvent(event);
}

}  // namespace dravolin::ui
