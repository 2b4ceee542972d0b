/*
 * Builds the report panel's popup menu from a static entry table. Each entry's QAction goes on
 * both the popup and the calculator window, so its shortcut works anywhere in the calculator. An
 * event filter on the panel and on the window sends mouse and keyboard context-menu requests, and
 * Shift+F10, to the popup. The chart, offer, comparison and planner windows are made on first use,
 * placed beside the calculator and held in guarded pointers. Run news drives the state: a starting
 * run drops the exact answer, and a finished run enables the entries, starts a new exact answer
 * and refreshes the open windows.
 */
#include "ui/ReportMenu.h"

#include "output/Csv.h"
#include "output/RunText.h"
#include "platform/Wnd.h"
#include "ui/ChartWindow.h"
#include "ui/CompareOffersWindow.h"
#include "ui/FirstActiveMenu.h"
#include "ui/OfferWindow.h"
#include "ui/PlanBetsWindow.h"
#include "ui/Warning.h"
#include "ui/resource.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QScreen>

#include <algorithm>

namespace dravolin::ui {
namespace {

// Where a menu opened from the keyboard appears: just inside the panel's corner.
const QPoint kKeyboardMenuOffset(8, 8);

// A new window opens beside the calculator where there is room, and on the screen in any case.
void PlaceBeside(QWidget* window, const QWidget* calculator) {
    // Space in pixels between the calculator's frame and the new window, on whichever side it
    // lands.
    constexpr int kGap = 8;
    const QRect frame = calculator->frameGeometry();
    // The first choice is just right of the frame, with the tops level; right() is the frame's
    // last pixel column, so +1 starts past it.
    QPoint at(frame.right() + 1 + kGap, frame.top());
    if (const QScreen* screen = calculator->screen()) {
        const QRect room = screen->availableGeometry();
        // If the window would cross the right edge of the usable area, it goes on the calculator's
        // left instead.
        if (at.x() + window->width() > room.right()) at.setX(frame.left() - kGap - window->width());
        // std::clamp needs lo <= hi, so std::max keeps the upper bound at least room.left() when
        // the window is wider than the screen. Example: room 0..1919 and a window 2000 wide gives
        // max(0, -81) = 0, so x becomes 0 and the window is pinned to the left edge.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - window->width())));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - window->height())));
    }
    // With no screen known, the window goes to the unclamped spot beside the frame.
    window->move(at);
}

}  // namespace

// One entry of the menu: its text (none for a separator), its shortcut, whether it needs a
// finished run, and what it does.
struct ReportMenu::Entry {
    // Null marks a separator; the constructor adds it as one and reads none of the other fields.
    const char* text;
    QKeyCombination key;
    // When true, the action starts disabled until the source has a finished run.
    bool needsRun;
    // Called on this menu when the action triggers.
    void (ReportMenu::*handler)();
};

// No shortcut here is one a field uses for editing on any platform Qt knows: the fields keep
// Ctrl+C, V, X, Z, A, E, D, K, U, Y and Shift+Insert.
const ReportMenu::Entry ReportMenu::kEntries[] = {
    {"Show Chart\u2026", Qt::CTRL | Qt::Key_G, false, &ReportMenu::ShowChart},
    {"Analyse Offer\u2026", Qt::CTRL | Qt::SHIFT | Qt::Key_E, false, &ReportMenu::ShowOffer},
    {"Plan Bets\u2026", Qt::CTRL | Qt::Key_P, false, &ReportMenu::ShowPlanner},
    {nullptr, {}, false, nullptr},
    {"Copy Report", Qt::CTRL | Qt::SHIFT | Qt::Key_C, true, &ReportMenu::CopyReport},
    {"Save Report\u2026", Qt::CTRL | Qt::Key_S, true, &ReportMenu::SaveReport},
    {"Save Histogram as CSV\u2026", Qt::CTRL | Qt::SHIFT | Qt::Key_S, true, &ReportMenu::SaveHistogramCsv},
    {"Save Chart\u2026", Qt::CTRL | Qt::SHIFT | Qt::Key_G, true, &ReportMenu::SaveChart},
};

// The QObject parent is the calculator's window, so the menu goes when the window does. File names
// come from the platform save dialog until SetFileChooser replaces it.
ReportMenu::ReportMenu(platform::CWnd& dlg, RunSource& runs)
    : QObject(dlg.m_hWnd), m_dlg(dlg), m_runs(runs), m_window(dlg.m_hWnd), m_panel(dlg.GetDlgItem(IDC_REPORT)->m_hWnd),
      m_menu(new FirstActiveMenu(dlg.m_hWnd)), m_chooseFile(&ChooseSaveFile) {
    setObjectName("ReportMenu");
    m_menu->setObjectName("ReportMenuPopup");
    // Separators are kept in m_actions too, so Actions() matches the menu's order.
    for (const Entry& entry : kEntries) {
        if (entry.text == nullptr) {
            m_actions << m_menu->addSeparator();
            continue;
        }
        auto* action = new QAction(QString::fromUtf8(entry.text), this);
        action->setShortcut(QKeySequence(entry.key));
        // WindowShortcut makes the key live wherever focus is in the calculator's window, not only
        // while the popup is open.
        action->setShortcutContext(Qt::WindowShortcut);
        action->setEnabled(!entry.needsRun || runs.LastRun().has_value());
        action->setProperty("needsRun", entry.needsRun);
        // The member pointer is captured by value, so the lambda does not depend on the entry
        // table beyond this loop.
        connect(action, &QAction::triggered, this, [this, handler = entry.handler] { (this->*handler)(); });
        m_menu->addAction(action);
        m_window->addAction(action);  // the shortcuts work anywhere in the calculator
        m_actions << action;
    }
    m_panel->installEventFilter(this);
    // The panel's filter catches right-clicks; the window's filter catches keyboard menu requests
    // that no child took, and Shift+F10.
    m_window->installEventFilter(this);
    connect(&runs.Runs(), &RunNotifier::runStarting, this, &ReportMenu::OnRunStarting);
    connect(&runs.Runs(), &RunNotifier::runFinished, this, &ReportMenu::OnRunFinished);
    // Each change of the exact answer (progress, or done) redraws the visible chart and updates
    // the offer window.
    connect(&m_exact, &ExactAnswer::changed, this, &ReportMenu::Refresh);
}

// The QPointer members read null once a window has been destroyed elsewhere, so these deletes are
// then no-ops. The body runs before m_exact is destroyed.
ReportMenu::~ReportMenu() {
    // The windows are the calculator window's children as well; they go before the answer
    // they show.
    delete m_planner;
    delete m_compare;
    delete m_offer;
    delete m_chart;
}

QList<QAction*> ReportMenu::Actions() const { return m_actions; }

QMenu* ReportMenu::Menu() const { return m_menu; }

ChartWindow* ReportMenu::Chart() const { return m_chart; }

OfferWindow* ReportMenu::Offer() const { return m_offer; }

CompareOffersWindow* ReportMenu::Comparison() const { return m_compare; }

void ReportMenu::SetFileChooser(FileChooser chooser) {
    m_chooseFile = std::move(chooser);
    // A window made later gets the chooser in ShowOffer, so both cases end up with the same one.
    if (m_offer != nullptr) m_offer->SetFileChooser(m_chooseFile);
}

PlanBetsWindow* ReportMenu::Planner() const { return m_planner; }

void ReportMenu::Open(const QPoint& globalPos) { m_menu->Open(globalPos); }

bool ReportMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu) {
        const auto* request = static_cast<QContextMenuEvent*>(event);
        // Only a mouse request inside the panel opens the menu at the cursor; other controls keep
        // their own mouse menus.
        if (watched == m_panel && request->reason() == QContextMenuEvent::Mouse) {
            Open(request->globalPos());
            return true;
        }
        // From the keyboard, and no control took it for a menu of its own.
        if (watched == m_window && request->reason() != QContextMenuEvent::Mouse) {
            Open(m_panel->mapToGlobal(kKeyboardMenuOffset));
            return true;
        }
    }
    if (watched == m_window && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must equal Shift exactly, so Ctrl+Shift+F10 and the like pass through
        // untouched.
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
            // Shift+F10 asks the focused control for its menu, as the Menu key does; the fields
            // show their own, the others leave it to the report's.
            QWidget* target = m_window->focusWidget() != nullptr ? m_window->focusWidget() : m_window;
            // The menu request is aimed at the centre of the focused control, or of the window
            // when nothing has focus.
            const QPoint inside = target->rect().center();
            QContextMenuEvent request(QContextMenuEvent::Keyboard, inside, target->mapToGlobal(inside));
            QCoreApplication::sendEvent(target, &request);
            // The key press is consumed, whether the target shows a menu or not.
            return true;
        }
    }
    return false;
}

// Dropping the answer here means no chart shows an exact line from the previous run while the new
// one is going.
void ReportMenu::OnRunStarting() { m_exact.Drop(); }

// Once any run has finished, every entry stays enabled for the rest of the window's life.
void ReportMenu::OnRunFinished() {
    for (QAction* action : m_actions) {
        if (!action->isSeparator()) action->setEnabled(true);
    }
    // This relies on the calculator storing the run before it emits runFinished; the dereference
    // is not checked.
    m_exact.Start(m_runs.LastRun()->params);
    Refresh();
}

void ReportMenu::Refresh() {
    const output::RunOutput* run = m_runs.LastRun() ? &*m_runs.LastRun() : nullptr;
    // A hidden chart is not redrawn. ShowChart shows it before calling this, so it is drawn when
    // it opens.
    if (m_chart != nullptr && m_chart->isVisible()) m_chart->Show(run, m_exact);
    if (m_offer != nullptr) m_offer->SetLastRun(run);
}

void ReportMenu::ShowChart() {
    if (m_chart == nullptr) {
        m_chart = new ChartWindow(m_window);
        m_chart->onSave = [this] { SaveChart(); };
        PlaceBeside(m_chart, m_window);
    }
    // The window must be shown before Refresh, which skips a chart that is not visible.
    m_chart->show();
    Refresh();
    m_chart->raise();
    m_chart->activateWindow();
}

void ReportMenu::ShowOffer() {
    if (m_offer == nullptr) {
        m_offer = new OfferWindow(m_dlg, m_window);
        m_offer->SetFileChooser(m_chooseFile);
        m_offer->onPlanBets = [this](const sim::RunInputs& offer) { ShowPlannerFor(offer); };
        m_offer->onAddToComparison = [this](output::ComparedOffer offer) {
            if (m_compare == nullptr) {
                m_compare = new CompareOffersWindow(m_window);
                PlaceBeside(m_compare, m_window);
            }
            // An unnamed offer is numbered after those already compared: with two offers present
            // it becomes "Offer 3".
            if (offer.name.empty()) offer.name = "Offer " + std::to_string(m_compare->Offers().size() + 1);
            m_compare->Add(std::move(offer));
            m_compare->show();
            m_compare->raise();
            m_compare->activateWindow();
        };
        PlaceBeside(m_offer, m_window);
    }
    // The offer window is given the latest run and refilled from the calculator each time the
    // entry is used, not only the first time.
    m_offer->SetLastRun(m_runs.LastRun() ? &*m_runs.LastRun() : nullptr);
    m_offer->FromCalculator();
    m_offer->show();
    m_offer->raise();
    m_offer->activateWindow();
}

// Shared by both ways into the planner, so there is only ever one planner window.
PlanBetsWindow* ReportMenu::OpenPlanner() {
    if (m_planner == nullptr) {
        m_planner = new PlanBetsWindow(m_dlg, m_window);
        PlaceBeside(m_planner, m_window);
    }
    return m_planner;
}

void ReportMenu::ShowPlanner() {
    OpenPlanner()->TakeCalculatorOffer();
    m_planner->show();
    m_planner->raise();
    m_planner->activateWindow();
}

void ReportMenu::ShowPlannerFor(const sim::RunInputs& offer) {
    OpenPlanner()->TakeOffer(offer);
    m_planner->show();
    m_planner->raise();
    m_planner->activateWindow();
}

void ReportMenu::CopyReport() {
    // The shortcut cannot fire before a run because the action is disabled, but this guard also
    // covers other callers.
    if (!m_runs.LastRun()) return;
    QApplication::clipboard()->setText(QString::fromStdString(output::RunText(*m_runs.LastRun())));
}

void ReportMenu::SaveReport() {
    if (!m_runs.LastRun()) return;
    // An empty path means the user cancelled, or there is no chooser; then nothing is written.
    const QString path = ChooseFile("Save Report", "Text files (*.txt);;All files (*)", "txt");
    if (!path.isEmpty()) Save(path, QByteArray::fromStdString(output::RunText(*m_runs.LastRun())));
}

void ReportMenu::SaveHistogramCsv() {
    if (!m_runs.LastRun()) return;
    const output::RunOutput& run = *m_runs.LastRun();
    const QString path = ChooseFile("Save Histogram as CSV", "CSV files (*.csv);;All files (*)", "csv");
    if (!path.isEmpty()) Save(path, QByteArray::fromStdString(output::HistogramCsv(run.params, run.results, nullptr)));
}

void ReportMenu::SaveChart() {
    if (!m_runs.LastRun()) return;
    const QString path = ChooseFile("Save Chart", "SVG images (*.svg);;PNG images (*.png)", "svg");
    if (path.isEmpty()) return;
    // The wait happens only while an answer is being computed; in any other state the chart is
    // saved with whatever Result() holds.
    if (m_exact.GetState() == ExactAnswer::State::kComputing) {
        // The chart carries the exact line: wait for it, without holding up the windows.
        QProgressDialog wait(QString::fromUtf8("Working out the exact shares for the chart\u2026"), "Cancel", 0, 100,
                             QApplication::activeWindow() != nullptr ? QApplication::activeWindow() : m_window);
        wait.setWindowModality(Qt::WindowModal);
        wait.setMinimumDuration(0);
        // The dialog is the connection's context, so the connection ends when the dialog leaves
        // scope; the lambda's reference to it never outlives it.
        connect(&m_exact, &ExactAnswer::changed, &wait, [this, &wait] {
            if (m_exact.GetState() == ExactAnswer::State::kComputing) {
                wait.setValue(m_exact.Percent());
            } else {
                wait.accept();
            }
        });
        // exec() runs a nested event loop, so the answer's change signals keep arriving and move
        // the bar.
        wait.exec();
        // Cancelling gives up the save; the computation itself is not stopped here.
        if (wait.wasCanceled()) return;
    }
    const std::string svg = ChartWindow::ChartSvg(&*m_runs.LastRun(), m_exact.Result());
    // The format follows the extension, in any letter case; every other name gets SVG text.
    Save(path, path.endsWith(".png", Qt::CaseInsensitive) ? SvgAsPng(svg) : QByteArray::fromStdString(svg));
}

QString ReportMenu::ChooseFile(const QString& caption, const QString& filter, const QString& suffix) {
    // The dialog is owned by whichever window is active, such as the chart window, so it appears
    // over the window that asked.
    QWidget* owner = QApplication::activeWindow() != nullptr ? QApplication::activeWindow() : m_window;
    return m_chooseFile ? m_chooseFile(owner, caption, filter, suffix) : QString();
}

void ReportMenu::Save(const QString& path, const QByteArray& data) {
    // SaveWhole returns a reason only on failure, and the warning shows the path with the
    // platform's separators.
    if (const std::optional<QString> reason = SaveWhole(path, data)) {
        QWidget* owner = QApplication::activeWindow() != nullptr ? QApplication::activeWindow() : m_window;
        ShowWarning(owner, QString("Could not save %1: %2").arg(QDir::toNativeSeparators(path), *reason));
    }
}

}  // namespace dravolin::ui
