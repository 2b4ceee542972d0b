/*
 * Runs a Qt Test suite against the calculator dialog's report menu and the windows it opens: the
 * chart, the exports and the bet planner. Most checks compare what the window shows or writes with
 * what the command-line tool prints for the same seed and options, or with the plan engine called
 * directly. The fixture hands the dialog a counting seed source, so `lastSeed()` names the seed of
 * the latest run and `cli()` can replay it. A file chooser set on the menu replaces the save
 * dialog: it returns `m_chosenPath` and records each filter it was asked for. `init` builds a
 * fresh dialog before every test and `cleanup` destroys it, so no test sees another's runs,
 * windows or fields.
 */
#include "CliSupport.h"
#include "QtTestSupport.h"
#include "TestSupport.h"

#include "exact/ExactModel.h"
#include "output/PlanOutput.h"
#include "output/ProgressText.h"
#include "plan/BetPlanner.h"
#include "plan/PlanList.h"
#include "platform/WinApp.h"
#include "text/FieldText.h"
#include "ui/ChartWindow.h"
#include "ui/ExactAnswer.h"
#include "ui/PlanBetsWindow.h"
#include "ui/ReportMenu.h"
#include "ui/SimulatorDlg.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using dravolin::test::MessageBoxAnswerer;
using dravolin::test::RunCli;
using dravolin::test::With;
using dravolin::ui::ChartWindow;
using dravolin::ui::CSimulatorDlg;
using dravolin::ui::ExactAnswer;
using dravolin::ui::PlanBetsWindow;
using dravolin::ui::ReportMenu;
using dravolin::ui::RunNotifier;
namespace exact = dravolin::exact;
namespace plan = dravolin::plan;
namespace sim = dravolin::sim;

namespace {

// `init` resets the counter to this value before every test, so a test's first run always gets
// this seed and its second the next one, whatever order the tests run in.
constexpr std::uint32_t kFirstSeed = 20261216;

// Waiting for an exact answer or a search: generous, for sanitizer builds.
constexpr int kWorkTimeoutMs = 60000;

// The entry texts end in a real ellipsis character, and `action()` matches the whole text exactly,
// so three dots typed as periods would find no entry.
const QString kShowChart = QString::fromUtf8("Show Chart\u2026");
const QString kAnalyseOffer = QString::fromUtf8("Analyse Offer\u2026");
const QString kPlanBets = QString::fromUtf8("Plan Bets\u2026");
const QString kCopyReport = "Copy Report";
const QString kSaveReport = QString::fromUtf8("Save Report\u2026");
const QString kSaveCsv = QString::fromUtf8("Save Histogram as CSV\u2026");
const QString kSaveChart = QString::fromUtf8("Save Chart\u2026");

// A sticky offer with a part of every input changed: the fields as typed, and the same inputs as
// options of dravolin-cli.
const QStringList kStickyFields = {"IDC_BONUS=200",
                                   "IDC_STICKY=1",
                                   "IDC_WR=35",
                                   "IDC_WR_DEPOSIT=0",
                                   "IDC_BET=2",
                                   "IDC_HOUSE_EDGE=1.35",
                                   "IDC_HISTOGRAM_GAP=50",
                                   "IDC_NUM_SIMULATIONS=3000"};
// Mirrors `kStickyFields` option for option: `IDC_STICKY=1` becomes the bare flag `--sticky`,
// `IDC_WR_DEPOSIT=0` becomes `--no-wr-deposit`, and `IDC_NUM_SIMULATIONS` becomes `--simulations`;
// a change to one list needs the same change in the other.
const std::vector<std::string> kStickyOptions = {
    "--bonus",         "200", "--sticky",      "--wr", "35", "--no-wr-deposit", "--bet", "2", "--house-edge", "1.35",
    "--histogram-gap", "50",  "--simulations", "3000"};

// Wagering long enough that an exact answer is refused: 20,000,000 rounds.
const QStringList kRefusedFields = {"IDC_WR=100000", "IDC_NUM_SIMULATIONS=20"};
// The same two inputs as `kRefusedFields`, in the form the command-line tool takes them.
const std::vector<std::string> kRefusedOptions = {"--wr", "100000", "--simulations", "20"};

// Converts each item to a std::string in order, for the helpers that build command lines from
// std::string vectors.
std::vector<std::string> ToStd(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list) out.push_back(s.toStdString());
    return out;
}

// Short name for turning the tool's and the engine's std::string results into QString for
// QCOMPARE.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Returns an empty string when the file cannot be opened, so a file that was never written fails
// any comparison against non-empty expected text.
QString ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// True only if the file opened and every byte was written; a short write counts as failure.
bool WriteFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

}  // namespace

// Each private slot is one test. The helpers below reach the dialog's controls by object name
// through `window()`, so a renamed control makes them return null.
class ReportMenuTest : public QObject {
    Q_OBJECT

private:
    // Owns the dialog under test; `cleanup` releases it and `init` replaces it before every test.
    std::unique_ptr<CSimulatorDlg> m_dlg;
    // The seed source post-increments this, so after N runs it holds kFirstSeed + N and
    // `lastSeed()` subtracts one to name the latest run's seed.
    std::uint32_t m_nextSeed = kFirstSeed;
    QString m_chosenPath;  // what the save dialog answers; empty: cancelled
    // Gets one entry per chooser call; copying to the clipboard never calls the chooser, so it
    // stays empty for that entry.
    QStringList m_askedFilters;

    QWidget* window() const { return m_dlg->m_hWnd; }
    // `init` verifies this is non-null, so tests can dereference it without checking.
    ReportMenu* tools() const { return window()->findChild<ReportMenu*>(); }
    QLineEdit* edit(const QString& name) const { return window()->findChild<QLineEdit*>(name); }
    // Only meaningful after at least one run; before any run it gives kFirstSeed - 1, a seed no
    // run used.
    std::uint32_t lastSeed() const { return m_nextSeed - 1; }

    // Finds an entry by its exact text and returns null when none matches; callers trigger the
    // result without checking, so the text must match the menu exactly.
    QAction* action(const QString& text) const {
        for (QAction* a : tools()->Actions()) {
            if (a->text() == text) return a;
        }
        return nullptr;
    }

    // Presses Space on Start through a key event, the way a keyboard user starts a run.
    void start() { QTest::keyClick(window()->findChild<QPushButton*>("IDC_START"), Qt::Key_Space); }

    void enter(const QStringList& fields) { dravolin::test::EnterFields(window(), fields); }

    // Waits for either finished state, ready or refused, so callers can then assert which one
    // came. On timeout the failure is recorded and only this helper returns.
    void waitForExact() {
        QTRY_VERIFY_WITH_TIMEOUT(tools()->Exact().GetState() == ExactAnswer::State::kReady ||
                                     tools()->Exact().GetState() == ExactAnswer::State::kRefused,
                                 kWorkTimeoutMs);
    }

    // dravolin-cli's output for the last run's seed and `options`.
    QString cli(const std::vector<std::string>& options) const {
        // Puts the last run's seed in front of the test's options, so the tool simulates with the
        // seed the dialog's latest run used.
        const dravolin::test::CliResult result = RunCli(With({"--seed", std::to_string(lastSeed())}, options));
        // A failing tool only logs a warning; its output is still returned, and the caller's
        // comparison then reports the mismatch.
        if (result.status != 0) qWarning("dravolin-cli: %s", result.err.c_str());
        return Q(result.out);
    }

    // Returns the planner the menu made, after it is shown on screen, or null if none was made or
    // it never showed, so callers can QVERIFY the result.
    PlanBetsWindow* openPlanner() {
        action(kPlanBets)->trigger();
        PlanBetsWindow* planner = tools()->Planner();
        if (planner != nullptr && !QTest::qWaitForWindowExposed(planner)) return nullptr;
        return planner;
    }

    // Sets the text directly, with no key events. The QVERIFY2 fails the test and returns from
    // this helper when no field has that name.
    void setPlanner(PlanBetsWindow* planner, const QString& name, const QString& text) {
        auto* e = planner->findChild<QLineEdit*>(name);
        QVERIFY2(e != nullptr, qPrintable(name));
        e->setText(text);
    }

    // Clicks Search and waits for the search to end. The search runs while the event loop keeps
    // turning, which is why the QTRY polling is needed.
    void search(PlanBetsWindow* planner) {
        planner->findChild<QPushButton*>("search")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!planner->Searching(), kWorkTimeoutMs);
    }

    // Every text and check state of the calculator, by control.
    QMap<QString, QString> calculatorTexts() const {
        // Keyed by object name, with check boxes as "1" or "0" and the report label's text
        // included, so comparing two snapshots shows any field, box or report text that changed.
        QMap<QString, QString> texts;
        for (QLineEdit* e : window()->findChildren<QLineEdit*>()) texts[e->objectName()] = e->text();
        for (QCheckBox* b : window()->findChildren<QCheckBox*>()) texts[b->objectName()] = b->isChecked() ? "1" : "0";
        texts["IDC_REPORT"] = window()->findChild<QLabel*>("IDC_REPORT")->text();
        return texts;
    }

private slots:
    // The counter and the chooser's answers are reset before the dialog is built, so no state
    // carries over from the previous test.
    void init() {
        m_nextSeed = kFirstSeed;
        m_chosenPath.clear();
        m_askedFilters.clear();
        m_dlg = std::make_unique<CSimulatorDlg>();
        // Each run the dialog starts takes the next seed from this counter.
        m_dlg->SetSeedSource([this] { return m_nextSeed++; });
        QVERIFY(m_dlg->Create());
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QVERIFY(tools() != nullptr);
        // The chooser ignores its parent, caption and directory arguments. It records the filter
        // and returns whatever path the test set, and an empty path stands for a cancelled dialog.
        tools()->SetFileChooser([this](QWidget*, const QString&, const QString& filter, const QString&) {
            m_askedFilters << filter;
            return m_chosenPath;
        });
    }

    // Destroys the dialog after every test, so the next `init` builds a new one from scratch.
    void cleanup() { m_dlg.reset(); }

    // The menu ---------------------------------------------------------------------------

    void entriesComeInOrderWithShortcutsAndNeedARun() {
        // One expected menu entry; `needsRun` marks entries that stay disabled until the first
        // run.
        struct Entry {
            QString text;
            QKeySequence key;
            bool needsRun;
        };
        // The entry with empty text stands for the separator between the three window entries and
        // the four exports, which need a run.
        const Entry entries[] = {
            {kShowChart, QKeySequence("Ctrl+G"), false},       {kAnalyseOffer, QKeySequence("Ctrl+Shift+E"), false},
            {kPlanBets, QKeySequence("Ctrl+P"), false},        {{}, {}, false},
            {kCopyReport, QKeySequence("Ctrl+Shift+C"), true}, {kSaveReport, QKeySequence("Ctrl+S"), true},
            {kSaveCsv, QKeySequence("Ctrl+Shift+S"), true},    {kSaveChart, QKeySequence("Ctrl+Shift+G"), true},
        };
        const QList<QAction*> actions = tools()->Actions();
        // The count must match exactly, separator included, so adding or removing an entry fails
        // here first.
        QCOMPARE(actions.size(), static_cast<qsizetype>(std::size(entries)));
        // The popup shows the same actions in the same order as `Actions()`, so the two lists
        // cannot drift apart.
        QCOMPARE(tools()->Menu()->actions(), actions);
        for (qsizetype i = 0; i < actions.size(); ++i) {
            const Entry& e = entries[i];
            if (e.text.isEmpty()) {
                QVERIFY(actions[i]->isSeparator());
                continue;
            }
            QCOMPARE(actions[i]->text(), e.text);
            QCOMPARE(actions[i]->shortcut(), e.key);
            // Before any run, entries that need a run are disabled and all the others are enabled.
            QCOMPARE(actions[i]->isEnabled(), !e.needsRun);
        }
        // One run enables every entry; separators are skipped because they carry no command.
        start();
        for (QAction* a : actions) QVERIFY(a->isSeparator() || a->isEnabled());
    }

    void shortcutsWorkInTheFieldsAndLeaveThemTheirKeys() {
        // Starting a run first enables the export entries too, so every shortcut can fire in the
        // checks below.
        start();  // every entry enabled
        // Every standard key a line edit acts on, in any of its bindings on this platform.
        using K = QKeySequence;
        const K::StandardKey editing[] = {K::Undo,
                                          K::Redo,
                                          K::Cut,
                                          K::Copy,
                                          K::Paste,
                                          K::SelectAll,
                                          K::Delete,
                                          K::Backspace,
                                          K::DeleteEndOfLine,
                                          K::DeleteStartOfWord,
                                          K::DeleteEndOfWord,
                                          K::DeleteCompleteLine,
                                          K::Deselect,
                                          K::MoveToStartOfLine,
                                          K::MoveToEndOfLine,
                                          K::MoveToNextChar,
                                          K::MoveToPreviousChar,
                                          K::MoveToNextWord,
                                          K::MoveToPreviousWord,
                                          K::MoveToStartOfBlock,
                                          K::MoveToEndOfBlock,
                                          K::SelectNextChar,
                                          K::SelectPreviousChar,
                                          K::SelectNextWord,
                                          K::SelectPreviousWord,
                                          K::SelectStartOfLine,
                                          K::SelectEndOfLine,
                                          K::SelectStartOfBlock,
                                          K::SelectEndOfBlock,
                                          K::MoveToStartOfDocument,
                                          K::MoveToEndOfDocument,
                                          K::SelectStartOfDocument,
                                          K::SelectEndOfDocument};
        // Editing keys of X11 desktops, which this test's platform does not bind.
        const QKeySequence x11Editing[] = {K("Ctrl+E"),       K("Ctrl+D"),         K("Ctrl+K"),       K("Ctrl+U"),
                                           K("Ctrl+Shift+A"), K("Ctrl+Shift+Ins"), K("Ctrl+Shift+Z"), K("Ctrl+Y")};
        // The fresh dialog's deposit field, whose text the checks below expect to stay "100".
        QLineEdit* deposit = edit("IDC_DEPOSIT");
        for (QAction* a : tools()->Actions()) {
            if (a->isSeparator()) continue;
            const QKeySequence key = a->shortcut();
            for (const K::StandardKey standard : editing) {
                // keyBindings lists every binding of a standard key on this platform, so a
                // shortcut equal to any one of them fails.
                QVERIFY2(!QKeySequence::keyBindings(standard).contains(key), qPrintable(key.toString()));
            }
            for (const QKeySequence& x11 : x11Editing) QVERIFY2(key != x11, qPrintable(key.toString()));
            // A ShortcutOverride the field accepts would claim the key as a field key and block
            // the shortcut. The event starts ignored, so only the field itself can accept it. Only
            // the first chord is used, because every shortcut here is a single chord.
            QKeyEvent claim(QEvent::ShortcutOverride, key[0].key(), key[0].keyboardModifiers());
            claim.ignore();
            QApplication::sendEvent(deposit, &claim);
            QVERIFY2(!claim.isAccepted(), qPrintable(key.toString()));

            // Pressed in a field, it takes the entry and leaves the field as it was.
            window()->activateWindow();
            // The previous entry may have opened a window, such as the chart, so the calculator is
            // made active again before each key is sent to it.
            QVERIFY(QTest::qWaitForWindowActive(window()));
            deposit->setFocus();
            QSignalSpy taken(a, &QAction::triggered);
            QTest::keySequence(deposit, key);
            // Exactly one trigger: the key fires its entry once and fires no other entry.
            QVERIFY2(taken.count() == 1, qPrintable(key.toString()));
            // An unchanged field shows the key did not also edit the text.
            QCOMPARE(deposit->text(), QString("100"));
        }

        // The fields' own editing keys reach the field and take no entry.
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        // One spy per entry, separator included, so any entry that fires during the editing keys
        // below is caught.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (QAction* a : tools()->Actions()) spies.push_back(std::make_unique<QSignalSpy>(a, &QAction::triggered));
        deposit->setFocus();
        // Select all, copy, cut and paste in turn: the field goes empty and then back to "100",
        // which proves each of these keys reached the field.
        deposit->selectAll();
        QTest::keySequence(deposit, QKeySequence("Ctrl+C"));
        QTest::keySequence(deposit, QKeySequence("Ctrl+X"));
        QCOMPARE(deposit->text(), QString());
        QTest::keySequence(deposit, QKeySequence("Ctrl+V"));
        QCOMPARE(deposit->text(), QString("100"));
        // Undo is only sent to the field; its result is not checked. Only Select All is verified
        // next.
        QTest::keySequence(deposit, QKeySequence("Ctrl+Z"));
        QTest::keySequence(deposit, QKeySequence("Ctrl+A"));
        QCOMPARE(deposit->selectedText(), deposit->text());
        // None of the field's own editing keys triggered a menu entry.
        for (const auto& spy : spies) QCOMPARE(spy->count(), 0);
    }

    // Keys pressed right after a right-click in the panel, and the window they open.
    void firstEntryIsTakenByEnterOrDownEnter_data() {
        // `opens` is the object name of the window expected to be visible afterwards; it is empty
        // when no window should open.
        QTest::addColumn<bool>("afterRun");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("opens");
        // Enter and Down followed by Enter both take the first entry, so each further Down moves
        // one enabled entry on: two Downs reach Analyse Offer, three reach Plan Bets, and four
        // pass the separator and the disabled exports and come back round to Show Chart.
        QTest::newRow("enter") << false << QList<int>{Qt::Key_Return} << "ChartWindow";
        QTest::newRow("down_enter") << false << QList<int>{Qt::Key_Down, Qt::Key_Return} << "ChartWindow";
        // The same two keys after a run, when the exports are enabled, still take the first entry.
        QTest::newRow("down_enter_after_a_run") << true << QList<int>{Qt::Key_Down, Qt::Key_Return} << "ChartWindow";
        QTest::newRow("two_downs") << false << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << "OfferWindow";
        QTest::newRow("three_downs") << false << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}
                                     << "PlanBetsWindow";
        QTest::newRow("four_downs_skip_what_needs_a_run")
            << false << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}
            << "ChartWindow";
        // Escape closes the menu and opens no window.
        QTest::newRow("escape") << false << QList<int>{Qt::Key_Escape} << "";
    }

    void firstEntryIsTakenByEnterOrDownEnter() {
        QFETCH(bool, afterRun);
        QFETCH(QList<int>, keys);
        QFETCH(QString, opens);
        // When `afterRun` is set, the run enables the exports before the menu opens.
        if (afterRun) start();
        QWidget* panel = window()->findChild<QWidget*>("IDC_REPORT");
        // Through the window system, as a real right-click comes.
        QTest::mouseClick(window()->windowHandle(), Qt::RightButton, {}, panel->geometry().center());
        // The menu opens asynchronously after the click, hence the QTRY wait for it to become
        // visible.
        QMenu* menu = tools()->Menu();
        QTRY_VERIFY(menu->isVisible());
        // The menu opens with its first entry already active.
        QCOMPARE(menu->activeAction(), tools()->Actions().front());
        for (const int key : keys) QTest::keyClick(menu, static_cast<Qt::Key>(key));
        // Waits for the menu to close, so a chosen entry has been acted on before the windows are
        // looked up.
        QTRY_VERIFY(!menu->isVisible());
        // Only the expected window is visible; each of the others is either absent or hidden.
        for (const char* name : {"ChartWindow", "OfferWindow", "PlanBetsWindow"}) {
            auto* opened = window()->findChild<QWidget*>(name);
            QCOMPARE(opened != nullptr && opened->isVisible(), opens == name);
        }
    }

    void keyboardOpensTheMenuWhereNoControlHasOneOfItsOwn() {
        QMenu* menu = tools()->Menu();
        // Shift+F10 on Start, which has no menu: the report's.
        auto* startButton = window()->findChild<QPushButton*>("IDC_START");
        startButton->setFocus();
        // Shift+F10 on a control with no menu of its own opens the report's menu, with its first
        // entry active.
        QTest::keyClick(startButton, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->activeAction(), tools()->Actions().front());
        menu->hide();

        // The Menu key on a check box.
        auto* sticky = window()->findChild<QCheckBox*>("IDC_STICKY");
        sticky->setFocus();
        // A context-menu event with the Keyboard reason stands in for the Menu key. It carries
        // both the local point and that point mapped to global coordinates.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(2, 2), sticky->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(sticky, &menuKey);
        QTRY_VERIFY(menu->isVisible());
        menu->hide();

        // In a field, Shift+F10 gives the field's own menu.
        QLineEdit* deposit = edit("IDC_DEPOSIT");
        deposit->setFocus();
        QTest::keyClick(deposit, Qt::Key_F10, Qt::ShiftModifier);
        // The popup that opens is the field's own menu. Closing it keeps it from taking the input
        // of the next step.
        QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
        QVERIFY(QApplication::activePopupWidget() != menu);
        QApplication::activePopupWidget()->close();

        // A right-click anywhere but the panel opens nothing.
        const QPoint label = window()->findChild<QWidget*>("IDC_BET")->geometry().topLeft() - QPoint(40, -3);
        QTest::mouseClick(window()->windowHandle(), Qt::RightButton, {}, label);
        // A fixed wait is used because nothing should appear, and a QTRY loop can only wait for
        // something that does happen.
        QTest::qWait(50);
        QVERIFY(!menu->isVisible());
    }

    // The chart ---------------------------------------------------------------------------

    void emptyChartBeforeTheFirstRun() {
        // Triggered before any run, when Show Chart is already enabled.
        action(kShowChart)->trigger();
        ChartWindow* chart = tools()->Chart();
        QVERIFY(chart != nullptr && chart->isVisible());
        QCOMPARE(chart->windowTitle(), QString("Chart - Dravolin"));
        const QString svg = Q(chart->Svg());
        // The placeholder chart still carries the legend's bar colour, a note and a title saying
        // no run happened, and no player count.
        QVERIFY(svg.contains("fill=\"#ec6a13\""));  // the legend's bar colour
        QVERIFY(svg.contains("The chart fills after the first run."));
        QVERIFY(svg.contains("<title>No run yet</title>"));
        QVERIFY(!svg.contains("simulated players"));
        QCOMPARE(chart->Note(), QString("The chart fills after the first run."));
        // With no run there is nothing to save, so the chart window's save button is disabled.
        QVERIFY(!chart->findChild<QPushButton*>("save")->isEnabled());
    }

    void chartIsTheCommandLinesChartOfEveryRun_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("options");
        // Each row gives the fields to type and the matching tool options; the defaults row types
        // nothing and passes no options.
        QTest::newRow("defaults") << QStringList{} << QStringList{};
        QStringList sticky;
        // Built from `kStickyOptions`, so this row and the export tests run the same offer.
        for (const std::string& o : kStickyOptions) sticky << Q(o);
        QTest::newRow("sticky_offer") << kStickyFields << sticky;
        // Bet switching: a new bet of 5 once the balance reaches 250, in the calculator and in the
        // tool alike.
        QTest::newRow("bet_switch") << QStringList{"IDC_NEW_BET=5", "IDC_ON_BALANCE=250", "IDC_NUM_SIMULATIONS=2000"}
                                    << QStringList{"--new-bet", "5", "--on-balance", "250", "--simulations", "2000"};
    }

    void chartIsTheCommandLinesChartOfEveryRun() {
        QFETCH(QStringList, fields);
        QFETCH(QStringList, options);
        // The chart opens before the fields change and before any run, so it has to follow each
        // run as that run finishes.
        action(kShowChart)->trigger();
        enter(fields);
        // Two runs: the chart follows the last, with its own seed.
        for (int run = 0; run < 2; ++run) {
            start();
            waitForExact();
            // The exact answer must be ready, which is why the tool is asked for `--exact` as
            // well.
            QCOMPARE(tools()->Exact().GetState(), ExactAnswer::State::kReady);
            QCOMPARE(Q(tools()->Chart()->Svg()), cli(With(ToStd(options), {"--exact", "--annotate", "--svg", "-"})));
            // With an exact answer shown, the note explains the blue line.
            QCOMPARE(tools()->Chart()->Note(), QString("The blue line shows the exact shares for independent rounds."));
        }
    }

    void chartSaysWhyItHasNoExactLine() {
        action(kShowChart)->trigger();
        enter(kRefusedFields);
        start();
        waitForExact();
        // The long wagering makes the exact answer be refused, so the tool is run without
        // `--exact`.
        QCOMPARE(tools()->Exact().GetState(), ExactAnswer::State::kRefused);
        QCOMPARE(Q(tools()->Chart()->Svg()), cli(With(kRefusedOptions, {"--annotate", "--svg", "-"})));
        // CheckExact on the last run's parameters gives the refusal whose reason the note quotes,
        // followed by a period.
        const std::optional<sim::Refusal> refusal = exact::CheckExact({m_dlg->LastRun()->params});
        QVERIFY(refusal.has_value());
        QCOMPARE(tools()->Chart()->Note(), Q("No exact line: " + refusal->reason + "."));
    }

    void newRunDropsTheStaleExactAnswer() {
        // 9,000,000 rounds of a $100,000 balance, each looked at for the bet switch: an exact answer
        // of many seconds.
        enter({"IDC_DEPOSIT=100000", "IDC_BONUS=0", "IDC_WR_BONUS=0", "IDC_WR=90", "IDC_NUM_SIMULATIONS=1",
               "IDC_NEW_BET=2", "IDC_ON_BALANCE=200000"});
        start();
        // Straight after Start the exact answer is still being computed, which leaves it stale
        // once the second run starts.
        QCOMPARE(tools()->Exact().GetState(), ExactAnswer::State::kComputing);
        // Every field the first run set is put back to a small offer, so the second exact answer
        // finishes quickly.
        enter({"IDC_DEPOSIT=100", "IDC_BONUS=100", "IDC_WR_BONUS=1", "IDC_WR=30", "IDC_NUM_SIMULATIONS=500"});
        start();
        waitForExact();
        // Computed directly for the second run's parameters. Matching these shows the answer shown
        // belongs to the new run and not the stale one.
        const exact::ExactResults expected = exact::ComputeExact({m_dlg->LastRun()->params});
        const exact::ExactResults& answer = *tools()->Exact().Result();
        QVERIFY2(answer == expected, dravolin::test::BothRecords(answer, expected).c_str());
        // The stale answer was stopped, not left to finish.
        QTRY_COMPARE(tools()->Exact().Running(), 0);
    }

    // Export -------------------------------------------------------------------------------

    void exportsAreTheCommandLinesText_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("file");  // none: the clipboard
        QTest::addColumn<QStringList>("options");
        // Copy Report writes to the clipboard and asks for no file, so its `file` column is empty.
        QTest::newRow("copy_report") << kCopyReport << "" << QStringList{};
        QTest::newRow("save_report") << kSaveReport << "report.txt" << QStringList{};
        // The CSV and SVG exports match the tool's output with the same output options.
        QTest::newRow("save_csv") << kSaveCsv << "histogram.csv" << QStringList{"--csv", "-"};
        QTest::newRow("save_chart_svg") << kSaveChart << "chart.svg"
                                        << QStringList{"--exact", "--annotate", "--svg", "-"};
    }

    void exportsAreTheCommandLinesText() {
        QFETCH(QString, entry);
        QFETCH(QString, file);
        QFETCH(QStringList, options);
        QTemporaryDir dir;
        enter(kStickyFields);
        start();
        waitForExact();
        // Clearing the clipboard keeps text left over from an earlier test from passing the copy
        // check.
        QApplication::clipboard()->clear();
        // For the copy entry the chooser is never called, so the empty path goes unused.
        m_chosenPath = file.isEmpty() ? QString() : dir.filePath(file);
        action(entry)->trigger();
        // The tool is run with the sticky options and the export's own options, under the seed of
        // the one run.
        const QString expected = cli(With(kStickyOptions, ToStd(options)));
        // Guards against a failed tool and a missing export both giving empty text and comparing
        // equal.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(file.isEmpty() ? QApplication::clipboard()->text() : ReadFile(m_chosenPath), expected);
        // Each save asks the chooser once; the copy entry never asks.
        QCOMPARE(m_askedFilters.size(), file.isEmpty() ? 0 : 1);
    }

    void savesTheChartAsPngByItsName() {
        QTemporaryDir dir;
        start();
        waitForExact();
        // The upper-case extension still gives a PNG, and the reader checks the file's actual
        // format rather than its name.
        m_chosenPath = dir.filePath("chart.PNG");
        action(kSaveChart)->trigger();
        QImageReader reader(m_chosenPath);
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage image = reader.read();
        // The PNG is drawn at twice the chart's own units, which is why the pixel check below
        // doubles the swatch's point to (1394, 174) and masks off the alpha byte before comparing
        // the colour.
        QCOMPARE(image.size(), QSize(1920, 1120));
        // The middle of the legend's swatch, at (697, 87) in the chart's own units.
        QCOMPARE(image.pixel(2 * 697, 2 * 87) & 0xFFFFFF, 0xEC6A13u);
    }

    void failedSaveLeavesTheOldFile_data() {
        // Three ways for a save to fail: a path under a regular file, a folder that does not
        // exist, and a size limit that stops the write partway.
        QTest::addColumn<QString>("target");  // relative to a fresh folder holding report.txt
        QTest::addColumn<bool>("limitFileSize");
        QTest::newRow("under_a_regular_file") << "report.txt/new.txt" << false;
        QTest::newRow("missing_folder") << "missing/report.txt" << false;
        // The limit lets one byte more than the old 15-byte report be written, so a report longer
        // than 16 bytes fails partway through the write.
        QTest::newRow("write_fails_midway") << "report.txt" << true;
    }

    void failedSaveLeavesTheOldFile() {
        QFETCH(QString, target);
        QFETCH(bool, limitFileSize);
        start();
        QTemporaryDir dir;
        const QByteArray old = "the old report\n";
        // The file a failed save must leave untouched.
        QVERIFY(WriteFile(dir.filePath("report.txt"), old));
        m_chosenPath = dir.filePath(target);
        // Captures the message box the failed save shows, so the test can read it and does not
        // block on it.
        MessageBoxAnswerer answerer;
        {
            // The block scopes the size limit, so it is lifted before the file is read back and
            // checked below.
            std::unique_ptr<dravolin::test::FileSizeLimit> limit;
            if (limitFileSize) limit = std::make_unique<dravolin::test::FileSizeLimit>(old.size() + 1);
            action(kSaveReport)->trigger();
        }
        // Exactly one message box: the failure is reported once.
        QCOMPARE(answerer.seen().size(), std::size_t{1});
        const dravolin::test::SeenMessageBox& box = answerer.seen().front();
        // The message names the target in native separators and then the reason, which varies with
        // the system and is not checked.
        QVERIFY2(box.text.startsWith("Could not save " + QDir::toNativeSeparators(m_chosenPath) + ": "),
                 qPrintable(box.text));
        QCOMPARE(box.title, Q(dravolin::platform::AfxGetAppName()));
        QCOMPARE(box.icon, QMessageBox::Warning);
        // The old report is unchanged, and the folder holds nothing else, with no temporary or
        // partial file left behind.
        QCOMPARE(ReadFile(dir.filePath("report.txt")), QString::fromUtf8(old));
        // Nothing half-written is left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{"report.txt"});
    }

    // The planner -------------------------------------------------------------------------

    void plannerFiguresAreTheEnginesAndItsChartTheCommandLines_data() {
        // `objective` indexes both the planner's combo box and `kObjectives`; an empty `maxBust`
        // means no bust limit.
        QTest::addColumn<int>("objective");
        QTest::addColumn<QString>("maxBust");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("average_win") << 0 << "" << QStringList{};
        QTest::newRow("median_under_a_max_bust")
            << 2 << "45" << QStringList{"--objective", "median", "--max-bust", "45"};
    }

    void plannerFiguresAreTheEnginesAndItsChartTheCommandLines() {
        QFETCH(int, objective);
        QFETCH(QString, maxBust);
        QFETCH(QStringList, options);
        // The offer as typed into the calculator, not yet run.
        enter({"IDC_BONUS=200", "IDC_WR=35", "IDC_WR_DEPOSIT=0", "IDC_HOUSE_EDGE=1.35", "IDC_NUM_SIMULATIONS=2000"});
        // The planner reads the offer from the calculator's fields without a run.
        PlanBetsWindow* planner = openPlanner();
        QVERIFY(planner != nullptr);
        // The planner's own inputs, each set in the request below too.
        setPlanner(planner, "contribution", "50");
        setPlanner(planner, "maxCashout", "600");
        setPlanner(planner, "bets", "1,2,5");
        setPlanner(planner, "newBets", "2,10");
        setPlanner(planner, "onBalances", "150,250");
        setPlanner(planner, "maxBust", maxBust);
        // The combo index and the `kObjectives` index refer to the same objective.
        planner->findChild<QComboBox*>("objective")->setCurrentIndex(objective);
        search(planner);
        QVERIFY(!m_dlg->LastRun().has_value());  // the planner starts no run

        // Request members left unset keep PlanRequest's defaults, so the comparison holds only if
        // those defaults agree with the calculator fields the test did not touch.
        plan::PlanRequest request;
        request.offer.bonus = 200;
        request.offer.wagerMultiple = 35;
        request.offer.wagerOnDeposit = 0;
        request.offer.houseEdge = 1.35;
        request.offer.simulationCount = 2000;
        request.terms.contributionPercent = 50;
        request.terms.maxCashout = 600;
        request.bets = {1, 2, 5};
        request.newBets = {2, 10};
        request.onBalances = {150, 250};
        // std::get throws if the plans could not be enumerated, which ends the test with an
        // exception.
        const plan::PlanSet set = std::get<plan::PlanSet>(plan::EnumeratePlans(request));
        const plan::SearchResult search = plan::EvaluatePlans(request, set, {});
        // An empty Max Bust text means no bust limit, passed to RankPlans as nullopt.
        const std::optional<double> bust = maxBust.isEmpty() ? std::nullopt : std::optional<double>(maxBust.toDouble());
        const plan::Ranking ranking =
            plan::RankPlans(search.plans, dravolin::output::kObjectives[objective].objective, bust);
        // The search finished in full, so every plan was evaluated and can be compared.
        QVERIFY(!planner->LastSearch().partial);
        QCOMPARE(planner->Ranked().plans.size(), ranking.plans.size());
        // Without this check, two empty rankings would pass the per-plan loop trivially.
        QVERIFY(!ranking.plans.empty());
        for (std::size_t i = 0; i < ranking.plans.size(); ++i) {
            const plan::PlanFigures& shown = planner->Ranked().plans[i];
            // SamePlanFigures compares each shown plan with the engine's plan at the same rank,
            // and BothRecords prints both when they differ.
            QVERIFY2(dravolin::test::SamePlanFigures(shown, ranking.plans[i]),
                     dravolin::test::BothRecords(shown, ranking.plans[i]).c_str());
        }

        // The table shows them in rank order, as the command line's columns write them.
        const QAbstractItemModel* table = planner->findChild<QTableView*>("plans")->model();
        // One row per ranked plan.
        QCOMPARE(table->rowCount(), static_cast<int>(ranking.plans.size()));
        const auto columns = dravolin::output::PlanColumns(planner->LastRequest());
        for (int r = 0; r < table->rowCount(); ++r) {
            // Column 0 is the rank counted from 1, column 1 is "*" for a plan on the frontier, and
            // the columns from 2 on are the tool's plan columns shifted right by two.
            QCOMPARE(table->index(r, 0).data().toInt(), r + 1);
            QCOMPARE(table->index(r, 1).data().toString(), QString(ranking.plans[r].frontier ? "*" : ""));
            for (std::size_t c = 0; c < columns.size(); ++c) {
                QCOMPARE(table->index(r, static_cast<int>(c) + 2).data().toString(),
                         Q(columns[c].cell(ranking.plans[r])));
            }
        }

        // The risk/reward chart is dravolin-cli plan's, the calculator's bet 1 as the own plan.
        const std::vector<std::string> planOptions = {"plan",
                                                      "--bonus",
                                                      "200",
                                                      "--wr",
                                                      "35",
                                                      "--no-wr-deposit",
                                                      "--house-edge",
                                                      "1.35",
                                                      "--simulations",
                                                      "2000",
                                                      "--contribution",
                                                      "50",
                                                      "--max-cashout",
                                                      "600",
                                                      "--bets",
                                                      "1,2,5",
                                                      "--new-bets",
                                                      "2,10",
                                                      "--on-balances",
                                                      "150,250",
                                                      "--bet",
                                                      "1",
                                                      "--svg",
                                                      "-"};
        // The objective and Max Bust options of the row are added to the fixed plan options; the
        // tool must exit with status 0 before its SVG is compared.
        const dravolin::test::CliResult svg = RunCli(With(planOptions, ToStd(options)));
        QCOMPARE(svg.status, 0);
        QCOMPARE(Q(planner->ChartSvg()), Q(svg.out));
    }

    // Under a deadline the table gains its two columns, and Max Expired leaves out the plans above it,
    // counted by that reason, as plan --max-expired does.
    void plannerLeavesOutPlansAboveTheMaxExpired() {
        // Rounds per hour and hours set a deadline, and Max Expired drops the plans that exceed
        // it.
        PlanBetsWindow* planner = openPlanner();
        QVERIFY(planner != nullptr);
        setPlanner(planner, "roundsPerHour", "500");
        setPlanner(planner, "hours", "3");
        setPlanner(planner, "bets", "1-6");
        setPlanner(planner, "maxExpired", "40");
        search(planner);

        plan::PlanRequest request;
        request.terms.roundsPerHour = 500;
        request.terms.hours = 3;
        request.bets = {1, 2, 3, 4, 5, 6};
        // The percent the planner's Max Expired field of "40" stands for.
        request.maxExpiredPercent = 40.0;
        const plan::PlanSet set = std::get<plan::PlanSet>(plan::EnumeratePlans(request));
        const plan::SearchResult search = plan::EvaluatePlans(request, set, {});
        // The reason appears among the reasons plans were left out, so this row really does leave
        // plans out for it.
        QVERIFY(search.leftOutBy.count(plan::kAboveMaxExpired) == 1);
        // The planner reports the same reasons with the same counts as the engine.
        QCOMPARE(planner->LastSearch().leftOutBy, search.leftOutBy);
        // The objective and bust limit are left at their starting values: average win and no
        // limit.
        const plan::Ranking ranking = plan::RankPlans(search.plans, plan::Objective::kAverageWin, std::nullopt);
        QCOMPARE(planner->Ranked().plans.size(), ranking.plans.size());
        for (std::size_t i = 0; i < ranking.plans.size(); ++i) {
            QVERIFY(dravolin::test::SamePlanFigures(planner->Ranked().plans[i], ranking.plans[i]));
        }
        const QAbstractItemModel* table = planner->findChild<QTableView*>("plans")->model();
        const int columns = table->columnCount();
        // The two deadline columns come last in the table.
        QCOMPARE(table->headerData(columns - 2, Qt::Horizontal).toString(), QString("hours"));
        QCOMPARE(table->headerData(columns - 1, Qt::Horizontal).toString(), QString("expired %"));
    }

    void plannerTableSortsEveryColumnByNumber() {
        PlanBetsWindow* planner = openPlanner();
        // Ranges wide enough to give more than ten rows, so each sort moves many rows.
        setPlanner(planner, "bets", "1-12");
        setPlanner(planner, "newBets", "1,3");
        setPlanner(planner, "onBalances", "150,260");
        search(planner);
        auto* view = planner->findChild<QTableView*>("plans");
        const QAbstractItemModel* table = view->model();
        QVERIFY(table->rowCount() > 10);
        for (int c = 0; c < table->columnCount(); ++c) {
            for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                // Every column is sorted both ways, including rank and frontier.
                view->sortByColumn(c, order);
                for (int r = 1; r < table->rowCount(); ++r) {
                    // Each row is compared with the one above it through the UserRole value read
                    // as a number, not through the displayed text.
                    const double before = table->index(r - 1, c).data(Qt::UserRole).toDouble();
                    const double after = table->index(r, c).data(Qt::UserRole).toDouble();
                    QVERIFY2(order == Qt::AscendingOrder ? before <= after : before >= after,
                             qPrintable(QString("column %1 row %2").arg(c).arg(r)));
                }
            }
        }
    }

    void useThisPlanFillsThreeFieldsAndStartsNoRun_data() {
        QTest::addColumn<bool>("flat");
        QTest::newRow("switching_plan") << false;
        QTest::newRow("flat_plan") << true;
    }

    void useThisPlanFillsThreeFieldsAndStartsNoRun() {
        QFETCH(bool, flat);
        PlanBetsWindow* planner = openPlanner();
        // Two bets and one switch give both flat plans and switching plans, so either row of the
        // data can find its plan.
        setPlanner(planner, "bets", "2,4");
        setPlanner(planner, "newBets", "3");
        setPlanner(planner, "onBalances", "150");
        search(planner);
        auto* view = planner->findChild<QTableView*>("plans");
        const auto& plans = planner->Ranked().plans;
        // The first plan in rank order that matches the row's kind, flat or switching.
        const auto chosen =
            std::find_if(plans.begin(), plans.end(), [&](const plan::PlanFigures& f) { return f.plan.Flat() == flat; });
        QVERIFY(chosen != plans.end());
        // The view has not been sorted, so the row index equals the rank index.
        view->selectRow(static_cast<int>(chosen - plans.begin()));  // in rank order

        // A snapshot of every calculator text, to prove that only the three bet fields change.
        const QMap<QString, QString> before = calculatorTexts();
        // Counts runs started while the plan is applied; the count must stay at zero.
        QSignalSpy runs(&m_dlg->Runs(), &RunNotifier::runStarting);
        planner->findChild<QPushButton*>("useThisPlan")->click();
        QMap<QString, QString> expected = before;
        expected["IDC_BET"] = QString::number(chosen->plan.bet);
        // A flat plan writes -1 to both switch fields.
        expected["IDC_NEW_BET"] = flat ? "-1" : QString::number(chosen->plan.newBet);
        expected["IDC_ON_BALANCE"] = flat ? "-1" : QString::number(chosen->plan.onBalance);
        // The whole snapshot is compared, so any other field or the report changing would fail
        // here.
        QCOMPARE(calculatorTexts(), expected);
        QCOMPARE(runs.count(), 0);
        QVERIFY(!m_dlg->LastRun().has_value());
    }

    void badTextsGetTheCalculatorsMessages_data() {
        // The message ParsePlanList gives for `text`, so the planner has to show the parser's own
        // reason. std::get throws if the text parses.
        const auto listError = [](const char* text) {
            return Q(std::get<sim::Refusal>(plan::ParsePlanList(text)).reason);
        };
        QTest::addColumn<QString>("field");  // a planner field, or the calculator's IDC_ one
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");  // the field that gets the focus: when empty, `field`
        QTest::newRow("contribution_not_a_number") << "contribution"
                                                   << "x"
                                                   << "Please enter a positive integer."
                                                   << "";
        QTest::newRow("contribution_above_100") << "contribution"
                                                << "101"
                                                << "Please enter a whole percent from 1 to 100."
                                                << "";
        QTest::newRow("max_cashout_negative") << "maxCashout"
                                              << "-5"
                                              << "Please enter a positive integer."
                                              << "";
        QTest::newRow("max_bet_blank") << "maxBet"
                                       << " "
                                       << "Please enter a positive integer."
                                       << "";
        QTest::newRow("bets_backwards") << "bets"
                                        << "5-1" << listError("5-1") << "";
        QTest::newRow("bets_empty") << "bets"
                                    << "" << listError("") << "";
        // New Bets without On Balances is refused, and the focus goes to the empty On Balances
        // field.
        QTest::newRow("new_bets_alone") << "newBets"
                                        << "2"
                                        << "Give New Bets and On Balances together, or neither for flat bets only."
                                        << "onBalances";
        QTest::newRow("max_bust_text") << "maxBust"
                                       << "abc"
                                       << "Please enter a number."
                                       << "";
        QTest::newRow("max_bust_above_100") << "maxBust"
                                            << "150"
                                            << "Please enter a percent from 0 to 100."
                                            << "";
        // IDC_ rows are typed into the calculator, because the planner reads the offer from there
        // when it searches.
        QTest::newRow("calculator_bonus") << "IDC_BONUS"
                                          << "abc"
                                          << "Please enter a positive integer."
                                          << "";
        QTest::newRow("calculator_house_edge") << "IDC_HOUSE_EDGE"
                                               << "1,5"
                                               << "Please enter a number."
                                               << "";
        // Zero simulations gets a message of its own that names the field.
        QTest::newRow("calculator_no_players")
            << "IDC_NUM_SIMULATIONS"
            << "0"
            << "Please enter at least 1 in Num of Simulations: the planner weighs its halfway groups by it."
            << "";
    }

    void badTextsGetTheCalculatorsMessages() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        PlanBetsWindow* planner = openPlanner();
        // Fields named with the IDC_ prefix belong to the calculator, all others to the planner.
        if (field.startsWith("IDC_")) {
            enter({field + "=" + text});
        } else {
            setPlanner(planner, field, text);
        }
        // The field expected to get the focus: the row's `focused` column when set, otherwise the
        // field that was changed.
        const QString failing = focused.isEmpty() ? field : focused;
        QLineEdit* target = failing.startsWith("IDC_") ? edit(failing) : planner->findChild<QLineEdit*>(failing);
        MessageBoxAnswerer answerer;
        // Search is called directly, so the check runs just as it does from the button.
        planner->Search();
        QCOMPARE(answerer.seen().size(), std::size_t{1});
        const dravolin::test::SeenMessageBox& box = answerer.seen().front();
        QCOMPARE(box.text, message);
        QCOMPARE(box.title, Q(dravolin::platform::AfxGetAppName()));
        QCOMPARE(box.icon, QMessageBox::Warning);
        // A single OK button, the same warning box the calculator shows.
        QCOMPARE(box.buttonCount, 1);
        // A refused input starts no search.
        QVERIFY(!planner->Searching());
        // As in the calculator: the field that failed has the focus, its text selected.
        QCOMPARE(target->window()->focusWidget(), target);
        // The whole text is selected, so the user can type over it at once.
        QCOMPARE(target->selectedText(), target->text());
    }

    // What a new player trips over: plans no one can play, and the flat plan under many names.
    void plannerLeavesOutWhatNoOneCanPlayAndSaysWhy() {
        PlanBetsWindow* planner = openPlanner();
        // The list includes 150 and 10000, bets above the 200 limit this test checks, so some
        // plans are left out.
        setPlanner(planner, "bets", "1-5,150,10000");
        setPlanner(planner, "newBets", "1-5");
        // "150-400/50" expands to 150 through 400 in steps of 50, as the request below spells out.
        setPlanner(planner, "onBalances", "150-400/50");
        search(planner);
        plan::PlanRequest request;
        request.bets = {1, 2, 3, 4, 5, 150, 10000};
        request.newBets = {1, 2, 3, 4, 5};
        request.onBalances = {150, 200, 250, 300, 350, 400};
        const plan::PlanSet set = std::get<plan::PlanSet>(plan::EnumeratePlans(request));
        // Something was left out, so the status must explain why.
        QVERIFY(!set.leftOutBy.empty());
        const QString status = planner->findChild<QLabel*>("status")->text();
        // Every reason the engine gives for leaving plans out appears in the status text.
        for (const auto& [reason, count] : set.leftOutBy) {
            QVERIFY2(status.contains(Q(reason)), qPrintable(status + " / " + Q(reason)));
        }
        // Each plan once: the switch to the bet itself is the flat plan, listed as such.
        const auto& plans = planner->Ranked().plans;
        for (const plan::PlanFigures& f : plans) {
            QVERIFY(f.plan.bet <= 200);  // never a bet above the start balance
            // A switch to the same bet only ever appears as the flat plan, never as a switching
            // plan of its own.
            QVERIFY(f.plan.Flat() || f.plan.newBet != f.plan.bet);
        }
        // The columns fit the window as it opens: nothing to scroll sideways.
        auto* view = planner->findChild<QTableView*>("plans");
        // The columns fit as the window opens, so no horizontal scroll bar is shown.
        QVERIFY(!view->horizontalScrollBar()->isVisible());
    }

    void searchProgressSaysWhereItStands_data() {
        using namespace std::chrono_literals;
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        QTest::addColumn<double>("share");
        QTest::addColumn<int>("forMs");
        QTest::addColumn<int>("elapsedMs");
        QTest::addColumn<QString>("text");
        // Rows give plans done, the total, the share of the oldest plan in flight, how long that
        // plan has run, and the time elapsed. For example, time_left expects about 10 s for 20 of
        // 40 plans done in 10000 ms, and one_long_plan expects 3 min for 25 % done in 60000 ms.
        QTest::newRow("at_the_start") << 0 << 40 << 0.0 << 0 << 0 << "plan 1 of 40";
        QTest::newRow("share_after_a_second") << 2 << 40 << 0.45 << 1500 << 800 << "plan 3 of 40, 45 % of it";
        QTest::newRow("time_left") << 20 << 40 << 0.0 << 0 << 10000 << "plan 21 of 40, about 10 s left";
        QTest::newRow("one_long_plan") << 0 << 1 << 0.25 << 60000 << 60000
                                       << "plan 1 of 1, 25 % of it, about 3 min left";
        // When all plans are done the count stays at the total rather than going one past it.
        QTest::newRow("all_done") << 40 << 40 << 0.0 << 0 << 9000 << "plan 40 of 40";
    }

    void searchProgressSaysWhereItStands() {
        QFETCH(int, done);
        QFETCH(int, total);
        QFETCH(double, share);
        QFETCH(int, forMs);
        QFETCH(int, elapsedMs);
        QFETCH(QString, text);
        plan::SearchProgress p;
        p.done = static_cast<std::size_t>(done);
        p.total = static_cast<std::size_t>(total);
        // One plan in flight, so its share is the whole in-flight share.
        p.inFlight = p.oldestShare = share;
        p.oldestFor = std::chrono::milliseconds(forMs);
        p.elapsed = std::chrono::milliseconds(elapsedMs);
        // SearchProgressText is tested directly, with no window.
        QCOMPARE(Q(dravolin::output::SearchProgressText(p)), text);
    }

    void cancelOrCloseStopsALongSearch_data() {
        QTest::addColumn<bool>("close");
        QTest::newRow("cancel") << false;
        QTest::newRow("close") << true;
    }

    void cancelOrCloseStopsALongSearch() {
        QFETCH(bool, close);
        PlanBetsWindow* planner = openPlanner();
        // Ranges large enough that the search is still running after the 200 ms wait.
        setPlanner(planner, "bets", "1-40");
        setPlanner(planner, "newBets", "1-50");
        setPlanner(planner, "onBalances", "101-400");
        planner->findChild<QPushButton*>("search")->click();
        // The search runs in the background, so it is still going right after the click.
        QVERIFY(planner->Searching());
        QTest::qWait(200);
        // Closing the planner and pressing Cancel must both stop the search.
        if (close) {
            planner->close();
        } else {
            planner->findChild<QPushButton*>("cancel")->click();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!planner->Searching(), kWorkTimeoutMs);
        const plan::SearchResult& search = planner->LastSearch();
        const std::size_t evaluated = planner->Ranked().plans.size();
        // The result is marked partial, with fewer plans ranked than the total.
        QVERIFY(search.partial);
        QVERIFY(evaluated < search.total);
        // The status names how many of the total were evaluated.
        QVERIFY(planner->findChild<QLabel*>("status")->text().startsWith(
            Q("Partial: stopped after " + std::to_string(evaluated) + " of " + std::to_string(search.total))));
        // The bar shows what was done of all, never a full bar for a search cut short.
        const auto* bar = planner->findChild<QProgressBar*>("progress");
        // The bar's maximum is the full total, so a search stopped early never shows a full bar.
        QCOMPARE(bar->maximum(), static_cast<int>(search.total));
        QVERIFY(bar->value() < bar->maximum());
        QCOMPARE(bar->format(), QString("%v of %m plans"));
    }
};

// QTEST_MAIN makes the application and runs each private slot as a test between init and cleanup.
// The moc include is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(ReportMenuTest)
#include "ReportMenuTest.moc"
