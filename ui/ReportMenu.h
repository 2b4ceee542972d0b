#pragma once

#include "sim/OfferTerms.h"
#include "ui/ExactAnswer.h"
#include "ui/RunSource.h"
#include "ui/SaveFile.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace dravolin::platform {
class CWnd;
}

namespace dravolin::ui {

class ChartWindow;
class CompareOffersWindow;
class FirstActiveMenu;
class OfferWindow;
class PlanBetsWindow;

// The report panel's menu: the chart, the offer's analysis and the bet planner, each a window
// of its own, and the report's export. A right-click in the panel opens it, as do Shift+F10 and
// the Menu key where the focused control has no menu of its own; each entry also has a
// shortcut anywhere in the calculator. Owned by the calculator's window.
class ReportMenu : public QObject {
    Q_OBJECT

public:
    // `dlg`: the calculator's window, whose runs `runs` tells of.
    ReportMenu(platform::CWnd& dlg, RunSource& runs);
    ~ReportMenu() override;

    // The entries in menu order, separator included.
    QList<QAction*> Actions() const;
    QMenu* Menu() const;
    // Opens the menu at `globalPos`, its first entry active.
    void Open(const QPoint& globalPos);
    // Where the save entries and buttons ask for a file name; the platform's save dialog unless
    // replaced.
    void SetFileChooser(FileChooser chooser);

    // The windows once opened; null before.
    ChartWindow* Chart() const;
    OfferWindow* Offer() const;
    // The Compare Offers window, once an offer has been added to it.
    CompareOffersWindow* Comparison() const;
    PlanBetsWindow* Planner() const;
    const ExactAnswer& Exact() const { return m_exact; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry;
    static const Entry kEntries[];

    void ShowChart();
    void ShowOffer();
    void ShowPlanner();
    // The planner on the Offer window's game, terms and bonus mode.
    void ShowPlannerFor(const sim::RunInputs& offer);
    PlanBetsWindow* OpenPlanner();
    void CopyReport();
    void SaveReport();
    void SaveHistogramCsv();
    void SaveChart();

    void OnRunStarting();
    void OnRunFinished();
    void Refresh();
    QString ChooseFile(const QString& caption, const QString& filter, const QString& suffix);
    void Save(const QString& path, const QByteArray& data);

    platform::CWnd& m_dlg;
    RunSource& m_runs;
    QWidget* m_window;
    QWidget* m_panel;
    FirstActiveMenu* m_menu;
    QList<QAction*> m_actions;
    ExactAnswer m_exact;
    FileChooser m_chooseFile;
    QPointer<ChartWindow> m_chart;
    QPointer<OfferWindow> m_offer;
    QPointer<CompareOffersWindow> m_compare;
    QPointer<PlanBetsWindow> m_planner;
};

}  // namespace dravolin::ui
