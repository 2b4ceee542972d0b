/*
 * Drives the calculator's Analyse Offer window through its inputs, refusals, exact answers, copies
 * and saves, games opened from files or made in the maker dialogs, the bet planner, offer files
 * and the comparison window, checking each against the library calls or dravolin-cli run
 * in-process. Each test gets a fresh calculator from init, with a pinned seed and file choosers
 * that answer from m_chosenPath and m_paytablePath, so no dialog waits on a user. Tests open the
 * window with openOffer, type into it through set, wait on the exact answer's state with
 * waitForAnswer and read the figure table by row name through row and cell. Long answers, solves
 * and searches run on worker threads: tests poll with the QTRY macros and, after a cancel or
 * close, wait for Running() to fall back to 0.
 */
#include "QtTestSupport.h"

#include "cli/Cli.h"
#include "exact/ExactModel.h"
#include "game/BuiltInGames.h"
#include "game/GameFile.h"
#include "plan/BetPlanner.h"
#include "platform/WinApp.h"
#include "sim/RunRules.h"
#include "ui/CompareOffersWindow.h"
#include "ui/OfferFiguresModel.h"
#include "ui/OfferWindow.h"
#include "ui/PlanBetsWindow.h"
#include "ui/ReportMenu.h"
#include "ui/SimulatorDlg.h"
#include "ui/SlotDialog.h"
#include "ui/VideoPokerDialog.h"
#include "videopoker/BuiltInMachines.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <QTest>
#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>

using dravolin::test::MessageBoxAnswerer;
using dravolin::ui::CompareOffersWindow;
using dravolin::ui::CSimulatorDlg;
using dravolin::ui::ExactAnswer;
using dravolin::ui::OfferWindow;
using dravolin::ui::PlanBetsWindow;
using dravolin::ui::ReportMenu;
using dravolin::ui::SlotDialog;
using dravolin::ui::VideoPokerDialog;
namespace exact = dravolin::exact;
namespace game = dravolin::game;
namespace plan = dravolin::plan;
namespace sim = dravolin::sim;

// Registers sim::RunInputs with Qt's type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(dravolin::sim::RunInputs)

namespace {

// Pinned as the calculator's seed and passed as --seed to dravolin-cli, so the window's last-run
// chart and the command line's are drawn from the same run and can be compared byte for byte.
constexpr std::uint32_t kSeed = 20261216;

// Waiting for an exact answer or a search: generous, for sanitizer builds.
constexpr int kWorkTimeoutMs = 60000;

// The menu entry's text ends in the single ellipsis character U+2026, not three dots.
const QString kAnalyseOffer = QString::fromUtf8("Analyse Offer\u2026");

// Shorthand for turning the library's std::string results into QString for Qt's comparisons.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The shortest text that reads back as `value`: what a copy must hold to lose nothing.
QString Full(double value) {
    // 64 characters hold any double. std::to_chars with no format gives the shortest text that
    // reads back as the same value; on failure the result is an empty string.
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc{} ? QString::fromLatin1(text, end - text) : QString();
}

double ReadBack(const QString& text) {
    const std::string s = text.toStdString();
    // from_chars leaves value untouched when the text does not read, so such text gives NaN. It
    // reads in the C format whatever the locale, does not skip leading blanks and stops at the
    // first character that does not belong.
    double value = std::nan("");
    std::from_chars(s.data(), s.data() + s.size(), value);
    return value;
}

QString ReadFile(const QString& path) {
    QFile file(path);
    // An empty string both when the file cannot be opened and when it is empty.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool WriteFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    // True only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// dravolin-cli's standard output for `args`, run in-process.
QString Cli(const std::vector<std::string>& args) {
    // Runs the command line's entry point with its output caught in memory. A nonzero status logs
    // the error text as a warning but still returns whatever went to standard output, so a failed
    // run shows up as a failed comparison.
    std::ostringstream out, err;
    const int status = dravolin::cli::Run(args, out, err);
    if (status != 0) qWarning("dravolin-cli: %s", err.str().c_str());
    return Q(out.str());
}

// std::get throws if the name is not a built-in game.
sim::Game Game(const char* name) { return std::get<sim::Game>(game::FindGame(name)); }

// A value-initialised RunInputs: what a fresh window makes of a calculator at its defaults, as the
// calculator_defaults row expects.
sim::RunInputs Defaults() { return sim::RunInputs{}; }

// Starts from the defaults and applies `change`, so each data row states only what its inputs
// alter.
sim::RunInputs With(const std::function<void(sim::RunInputs&)>& change) {
    sim::RunInputs inputs;
    change(inputs);
    return inputs;
}

}  // namespace

class OfferWindowTest : public QObject {
    Q_OBJECT

private:
    // The calculator, made and shown in init and destroyed in cleanup.
    std::unique_ptr<CSimulatorDlg> m_dlg;
    QString m_chosenPath;    // what the save dialog answers; empty: cancelled
    QString m_paytablePath;  // what the open dialog answers

    // m_hWnd is the calculator's top-level QWidget; every other window and menu is found from it.
    QWidget* window() const { return m_dlg->m_hWnd; }
    // The first ReportMenu among the calculator's children; the tests take it as the only one.
    ReportMenu* tools() const { return window()->findChild<ReportMenu*>(); }

    // Space on the focused Start button clicks it, starting a calculator run.
    void start() { QTest::keyClick(window()->findChild<QPushButton*>("IDC_START"), Qt::Key_Space); }

    void enter(const QStringList& fields) { dravolin::test::EnterFields(window(), fields); }

    // Makes `w` the window the keys go to; the platform may call a window active a moment
    // before the application does.
    static void activate(QWidget* w) {
        w->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), w);
    }

    OfferWindow* openOffer() {
        // Entry 1 of the menu is Analyse Offer, as analyseOfferIsTheSecondEntryAndNeedsNoRun
        // checks. A window that does not appear or is not exposed in time gives nullptr.
        tools()->Actions().at(1)->trigger();
        OfferWindow* offer = tools()->Offer();
        if (offer == nullptr || !QTest::qWaitForWindowExposed(offer)) return nullptr;
        // The window's Open Paytable chooser answers with m_paytablePath, so a test sets the path
        // before clicking.
        offer->SetPaytableChooser([this](QWidget*) { return m_paytablePath; });
        return offer;
    }

    // In the Offer window: "name=text" typed into its field, "mode=parachute" clicked,
    // "game=jacks-or-better-9-6" chosen, "IDC_..." typed into the calculator and read with From
    // Calculator.
    void set(OfferWindow* offer, const QStringList& inputs) {
        // From Calculator is clicked once, after every input is in, so several IDC_ fields are
        // read together in one go.
        bool calculator = false;
        for (const QString& input : inputs) {
            // section('=', 0, 0) is the text before the first '=' and section('=', 1) all that
            // follows, so a value holding '=' stays whole: "game=slot:return=95,sd=10" gives the
            // name "game" and the text "slot:return=95,sd=10".
            const QString name = input.section('=', 0, 0);
            const QString text = input.section('=', 1);
            if (name.startsWith("IDC_")) {
                enter({input});
                calculator = true;
            } else if (name == "mode") {
                // For "mode" the text is the object name of the radio button to click.
                offer->findChild<QRadioButton*>(text)->click();
            } else if (name == "game") {
                auto* games = offer->findChild<QComboBox*>("game");
                // Games are listed as their name, a space, an em dash and more, so matching name
                // plus " —" at the start keeps one name from matching a longer one that begins
                // with it.
                const int index = games->findText(text + QString::fromUtf8(" \u2014"), Qt::MatchStartsWith);
                // QVERIFY2 in this helper returns from set only: the calling test records the
                // failure but carries on unless it checks.
                QVERIFY2(index >= 0, qPrintable(text));
                games->setCurrentIndex(index);
            } else {
                // Any other name is one of the Offer window's own fields.
                dravolin::test::EnterFields(offer, {input});
            }
        }
        if (calculator) offer->findChild<QPushButton*>("fromCalculator")->click();
    }

    void waitForAnswer(OfferWindow* offer) {
        // Either a ready answer or a refusal ends the wait; the test fails if neither comes within
        // kWorkTimeoutMs.
        QTRY_VERIFY_WITH_TIMEOUT(offer->Answer().GetState() == ExactAnswer::State::kReady ||
                                     offer->Answer().GetState() == ExactAnswer::State::kRefused,
                                 kWorkTimeoutMs);
    }

    // The row of the figure table named `name`, -1 when there is none.
    static int row(OfferWindow* offer, const QString& name) {
        // Compares column 0's display text, so the first row of that exact name wins.
        const QAbstractItemModel* table = offer->findChild<QTableView*>("figures")->model();
        for (int r = 0; r < table->rowCount(); ++r) {
            if (table->index(r, 0).data().toString() == name) return r;
        }
        return -1;
    }

    // With no such row, row gives -1, index returns an invalid QModelIndex and its data() is an
    // invalid QVariant.
    static QModelIndex cell(OfferWindow* offer, const QString& name, int column) {
        return offer->findChild<QTableView*>("figures")->model()->index(row(offer, name), column);
    }

private slots:
    void init() {
        // Both paths start empty so that a path chosen in one test never answers a chooser in the
        // next.
        m_chosenPath.clear();
        m_paytablePath.clear();
        m_dlg = std::make_unique<CSimulatorDlg>();
        // Every run of the calculator in these tests uses kSeed.
        m_dlg->SetSeedSource([] { return kSeed; });
        QVERIFY(m_dlg->Create());
        // Waits until the calculator is the active window, so that key clicks and shortcuts reach
        // it.
        QVERIFY(QTest::qWaitForWindowActive(window()));
        // The calculator's save chooser answers with m_chosenPath; an empty path stands for a
        // cancelled dialog.
        tools()->SetFileChooser(
            [this](QWidget*, const QString&, const QString&, const QString&) { return m_chosenPath; });
    }

    void cleanup() { m_dlg.reset(); }

    // The menu -----------------------------------------------------------------------------

    void analyseOfferIsTheSecondEntryAndNeedsNoRun() {
        QAction* entry = tools()->Actions().at(1);
        // Entry 1 of the calculator's menu is Analyse Offer.
        QCOMPARE(entry->text(), kAnalyseOffer);
        QCOMPARE(entry->shortcut(), QKeySequence("Ctrl+Shift+E"));
        QVERIFY(entry->isEnabled());
        // The shortcut works on the calculator window straight away, before any run has been made.
        QTest::keySequence(window(), QKeySequence("Ctrl+Shift+E"));
        OfferWindow* offer = tools()->Offer();
        QVERIFY(offer != nullptr && offer->isVisible());
        QCOMPARE(offer->windowTitle(), QString("Offer - Dravolin"));
        activate(offer);
        // Escape in the active Offer window hides it.
        QTest::keyClick(offer, Qt::Key_Escape);
        QTRY_VERIFY(!offer->isVisible());
    }

    // Inputs ---------------------------------------------------------------------------------

    void inputsMakeTheRun_data() {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<sim::RunInputs>("expected");
        // With nothing typed the window's inputs are the calculator's defaults.
        QTest::newRow("calculator_defaults") << QStringList{} << Defaults();
        QTest::newRow("game") << QStringList{"game=jacks-or-better-9-6"}
                              << With([](sim::RunInputs& r) { r.game = Game("jacks-or-better-9-6"); });
        QTest::newRow("contribution") << QStringList{"contribution=20"}
                                      << With([](sim::RunInputs& r) { r.terms.contributionPercent = 20; });
        // The offer's cap on cash-out and its max bet go into the run's terms.
        QTest::newRow("cap_and_max_bet") << QStringList{"maxCashout=500", "maxBet=5"} << With([](sim::RunInputs& r) {
            r.terms.maxCashout = 500;
            r.terms.maxBet = 5;
        });
        QTest::newRow("sticky") << QStringList{"mode=sticky"}
                                << With([](sim::RunInputs& r) { r.params.stickyBonus = 1; });
        QTest::newRow("parachute_with_cash_bet_and_line")
            << QStringList{"mode=parachute", "cashBet=100", "cashOutAt=200"} << With([](sim::RunInputs& r) {
                   r.terms.bonusMode = sim::BonusMode::kParachute;
                   r.terms.cashBet = 100;
                   r.terms.cashOutAt = 200;
               });
        // Switching back to cashable after typing a cash bet drops it again, leaving the defaults.
        QTest::newRow("cash_line_left_out_without_parachute")
            << QStringList{"mode=parachute", "cashBet=100", "mode=cashable"} << Defaults();
        QTest::newRow("cashback_with_cap")
            << QStringList{"cashback=10", "cashbackMax=50"} << With([](sim::RunInputs& r) {
                   r.terms.cashbackPercent = 10;
                   r.terms.cashbackMax = 50;
               });
        QTest::newRow("deadline") << QStringList{"roundsPerHour=300", "hours=2"} << With([](sim::RunInputs& r) {
            r.terms.roundsPerHour = 300;
            r.terms.hours = 2;
        });
        // The spins' winnings stand in for the calculator's bonus.
        QTest::newRow("free_spins") << QStringList{"freeSpins=5", "spinStake=0.20"} << With([](sim::RunInputs& r) {
            r.terms.freeSpins = 5;
            // A spin stake of 0.20 becomes 20 cents.
            r.terms.spinStakeCents = 20;
            r.params.bonus = 0;
        });
        // Calculator fields are typed into the calculator and then read with From Calculator,
        // landing in the run's params.
        QTest::newRow("calculator_fields")
            << QStringList{"IDC_BONUS=200", "IDC_WR=35",          "IDC_BET=2",
                           "IDC_NEW_BET=5", "IDC_ON_BALANCE=250", "IDC_NUM_SIMULATIONS=3000"}
            << With([](sim::RunInputs& r) {
                   r.params.bonus = 200;
                   r.params.wagerMultiple = 35;
                   r.params.bet = 2;
                   r.params.newBet = 5;
                   r.params.newBetBalance = 250;
                   r.params.simulationCount = 3000;
               });
        QTest::newRow("calculator_sticky_box")
            << QStringList{"IDC_STICKY=1", "IDC_WR_DEPOSIT=0"} << With([](sim::RunInputs& r) {
                   r.params.stickyBonus = 1;
                   r.params.wagerOnDeposit = 0;
               });
    }

    void inputsMakeTheRun() {
        QFETCH(QStringList, inputs);
        QFETCH(sim::RunInputs, expected);
        OfferWindow* offer = openOffer();
        QVERIFY(offer != nullptr);
        set(offer, inputs);
        // Inputs() is optional and may come only after the event loop has run, so the test polls
        // until it is present and equal.
        QTRY_VERIFY_WITH_TIMEOUT(offer->Inputs() && *offer->Inputs() == expected, kWorkTimeoutMs);
        waitForAnswer(offer);
        // The answer worked out belongs to the same inputs, not to an earlier set.
        QVERIFY(offer->Answer().Inputs() == expected);
        QCOMPARE(offer->Answer().GetState(), ExactAnswer::State::kReady);
        // What the table shows is that run's exact answer.
        const exact::ExactResults answer = exact::ComputeExact(expected);
        QCOMPARE(cell(offer, "Average Wins ($)", 1).data(Qt::UserRole).toDouble(), answer.averageWin);
        QCOMPARE(cell(offer, "Lost (%)", 1).data(Qt::UserRole).toDouble(), answer.lostPercent);
    }

    // The rows that cannot apply are left out.
    void rowsFollowTheOffer_data() {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        // Rows under "hidden" must still be in the table, only hidden, so a row missing altogether
        // fails the check too.
        QTest::newRow("plain") << QStringList{} << QStringList{"Profit (%)", "Capped (%)", "Net Win P50 ($)"}
                               << QStringList{"Withdrawn (%)", "Bonus Played (%)", "Cashback ($)", "Hours Played",
                                              "Expired (%)"};
        QTest::newRow("parachute") << QStringList{"mode=parachute"} << QStringList{"Withdrawn (%)", "Bonus Played (%)"}
                                   << QStringList{"Cashback ($)"};
        QTest::newRow("cashback") << QStringList{"cashback=10"} << QStringList{"Cashback ($)"}
                                  << QStringList{"Withdrawn (%)", "Bonus Played (%)", "Spin Winnings ($)"};
        QTest::newRow("deadline") << QStringList{"roundsPerHour=500", "hours=3"}
                                  << QStringList{"Hours Played", "Expired (%)"} << QStringList{"Cashback ($)"};
        QTest::newRow("free_spins") << QStringList{"freeSpins=5", "spinStake=0.20"}
                                    << QStringList{"Spin Winnings ($)", "No Spin Win (%)"}
                                    << QStringList{"Withdrawn (%)", "Cashback ($)"};
    }

    void rowsFollowTheOffer() {
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        OfferWindow* offer = openOffer();
        // The first answer is let finish and AnswersStarted noted, so after the change the test
        // can wait for a new answer to start; otherwise waitForAnswer would return on the old
        // answer at once.
        waitForAnswer(offer);
        const int started = offer->AnswersStarted();
        set(offer, inputs);
        // With no inputs nothing changes and no new answer starts.
        if (!inputs.isEmpty()) QTRY_VERIFY(offer->AnswersStarted() > started);
        waitForAnswer(offer);
        auto* view = offer->findChild<QTableView*>("figures");
        for (const QString& name : shown)
            QVERIFY2(row(offer, name) >= 0 && !view->isRowHidden(row(offer, name)), qPrintable(name));
        for (const QString& name : hidden)
            QVERIFY2(row(offer, name) >= 0 && view->isRowHidden(row(offer, name)), qPrintable(name));
        // Hidden rows are also left out of what Copy puts on the clipboard.
        for (const QString& name : hidden) QVERIFY2(!offer->CopyText().contains(name), qPrintable(name));
    }

    // Refusals --------------------------------------------------------------------------------

    void refusalsAreMarkedAndNothingRuns_data() {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("messages");  // "label=text", in any order
        QTest::newRow("contribution_not_a_number")
            << QStringList{"contribution=x"} << QStringList{"contributionMessage=Please enter a positive integer."};
        QTest::newRow("contribution_zero")
            << QStringList{"contribution=0"}
            << QStringList{"contributionMessage=Please enter a whole percent from 1 to 100."};
        QTest::newRow("cap_negative") << QStringList{"maxCashout=-5"}
                                      << QStringList{"maxCashoutMessage=Please enter a positive integer."};
        QTest::newRow("cashback_above_100")
            << QStringList{"cashback=101"}
            << QStringList{"cashbackMessage=Please enter a whole percent from 0 to 100."};
        QTest::newRow("cash_out_below_the_deposit")
            << QStringList{"mode=parachute", "cashOutAt=50"}
            << QStringList{"cashOutAtMessage=Please enter an amount above the deposit of 100, or 0 for never."};
        QTest::newRow("cash_bet_over_the_max_bet") << QStringList{"mode=parachute", "maxBet=5", "cashBet=10"}
                                                   << QStringList{"cashBetMessage=The offer's max bet is 5."};
        // A calculator field refused against the offer is reported in offerMessage, after the
        // field's label.
        QTest::newRow("calculators_bet_over_the_max_bet")
            << QStringList{"maxBet=2", "IDC_BET=5"} << QStringList{"offerMessage=Bet ($): The offer's max bet is 2."};
        // Every refused term is marked at once, not only the first found.
        QTest::newRow("every_refused_term_at_once")
            << QStringList{"mode=parachute", "contribution=101", "cashOutAt=50", "cashback=200"}
            << QStringList{"contributionMessage=Please enter a whole percent from 1 to 100.",
                           "cashOutAtMessage=Please enter an amount above the deposit of 100, or 0 for never.",
                           "cashbackMessage=Please enter a whole percent from 0 to 100."};
        QTest::newRow("deadline_without_hours")
            << QStringList{"roundsPerHour=500"}
            << QStringList{"hoursMessage=Please enter the hours too: a deadline takes both."};
        QTest::newRow("calculator_field_that_does_not_read")
            << QStringList{"IDC_BONUS=abc"} << QStringList{"offerMessage=Bonus ($): Please enter a positive integer."};
        // A comma is no decimal point here, whatever the locale.
        QTest::newRow("calculator_house_edge")
            << QStringList{"IDC_HOUSE_EDGE=1,5"} << QStringList{"offerMessage=House Edge (%): Please enter a number."};
    }

    void refusalsAreMarkedAndNothingRuns() {
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, messages);
        OfferWindow* offer = openOffer();
        waitForAnswer(offer);
        // Noted once the first answer is in, so the check below shows that no refused input
        // started another.
        const int started = offer->AnswersStarted();
        set(offer, inputs);
        for (const QString& expected : messages) {
            auto* label = offer->findChild<QLabel*>(expected.section('=', 0, 0));
            QVERIFY2(label != nullptr, qPrintable(expected));
            // The text after the first '=' is the message; QTRY because the mark may come only
            // after the event loop has handled the edit.
            QTRY_COMPARE(label->text(), expected.section('=', 1));
            QVERIFY(label->isVisible());
        }
        // The field is framed; nothing is worked out, nothing shown.
        for (const QString& expected : messages) {
            // Chopping "Message" from the label's name gives the field's name, as
            // "contributionMessage" gives "contribution"; for "offerMessage" there is no line edit
            // named "offer", which the if allows for.
            const QString field = expected.section('=', 0, 0).chopped(int(std::strlen("Message")));
            // A refused field is framed through its style sheet.
            if (auto* e = offer->findChild<QLineEdit*>(field)) QVERIFY2(!e->styleSheet().isEmpty(), qPrintable(field));
        }
        // A refusal leaves no inputs, no answer, no new answer started, an empty cell and nothing
        // to copy.
        QVERIFY(!offer->Inputs().has_value());
        QCOMPARE(offer->Answer().GetState(), ExactAnswer::State::kNone);
        QCOMPARE(offer->AnswersStarted(), started);
        QVERIFY(!cell(offer, "Average Wins ($)", 1).data(Qt::UserRole).isValid());
        QVERIFY(!offer->findChild<QPushButton*>("copy")->isEnabled());
    }

    void mendedInputClearsItsMark() {
        OfferWindow* offer = openOffer();
        set(offer, {"contribution=0"});
        auto* message = offer->findChild<QLabel*>("contributionMessage");
        QTRY_VERIFY(message->isVisible());
        set(offer, {"contribution=50"});
        QTRY_VERIFY(!message->isVisible());
        // The mended field's style sheet is empty again: its frame is gone.
        QVERIFY(offer->findChild<QLineEdit*>("contribution")->styleSheet().isEmpty());
        waitForAnswer(offer);
        QCOMPARE(offer->Inputs()->terms.contributionPercent, 50u);
    }

    void runTooLongForAnExactAnswerSaysWhy() {
        OfferWindow* offer = openOffer();
        set(offer, {"IDC_WR=100000", "IDC_NUM_SIMULATIONS=20"});
        waitForAnswer(offer);
        QCOMPARE(offer->Answer().GetState(), ExactAnswer::State::kRefused);
        // The window's refusal is the one CheckExact gives for the same inputs, shown in the
        // status label after "No exact answer: ".
        const std::optional<sim::Refusal> refusal = exact::CheckExact(*offer->Inputs());
        QVERIFY(refusal.has_value());
        QCOMPARE(offer->findChild<QLabel*>("status")->text(), Q("No exact answer: " + refusal->reason));
    }

    // Answers ---------------------------------------------------------------------------------

    void averageWinIsTheExactAnswers() {
        OfferWindow* offer = openOffer();
        waitForAnswer(offer);
        // A fresh window's inputs are the calculator's dialog defaults with the default game and
        // terms.
        const exact::ExactResults answer = exact::ComputeExact(sim::RunInputs{sim::kDialogDefaults});
        const QModelIndex average = cell(offer, "Average Wins ($)", 1);
        QCOMPARE(average.data(Qt::UserRole).toDouble(), answer.averageWin);
        // The cell shows the locale's text rounded to two places; the full double stays in the
        // UserRole data.
        QCOMPARE(average.data().toString(), QLocale().toString(answer.averageWin, 'f', 2));
        // Column 2 shows the standard error after "± ".
        QCOMPARE(cell(offer, "Average Wins ($)", 2).data().toString(),
                 QString::fromUtf8("\u00B1 ") + QLocale().toString(answer.standardErrors.averageWin, 'f', 2));
        QCOMPARE(cell(offer, "Wagered ($)", 1).data().toString(), QLocale().toString(answer.averageWagered, 'f', 2));
    }

    void staleAnswerNeverShows() {
        OfferWindow* offer = openOffer();
        waitForAnswer(offer);
        // 9,000,000 rounds of a $100,000 balance, each looked at for the bet switch: an answer of
        // many seconds.
        set(offer, {"IDC_DEPOSIT=100000", "IDC_BONUS=0", "IDC_WR_BONUS=0", "IDC_WR=90", "IDC_NUM_SIMULATIONS=1",
                    "IDC_NEW_BET=2", "IDC_ON_BALANCE=200000"});
        // The slow inputs must be under way before they are replaced.
        QTRY_COMPARE(offer->Answer().GetState(), ExactAnswer::State::kComputing);
        // Noted so the test can show that the answer in the end belongs to other inputs.
        const sim::RunInputs slow = offer->Answer().Inputs();
        set(offer, {"IDC_DEPOSIT=100", "IDC_BONUS=100", "IDC_WR_BONUS=1", "IDC_WR=30", "IDC_NUM_SIMULATIONS=500",
                    "contribution=50"});
        waitForAnswer(offer);
        // The answer now shown is for the second inputs, and its result is exactly what
        // ComputeExact gives for them.
        QVERIFY(!(offer->Answer().Inputs() == slow));
        const exact::ExactResults expected = exact::ComputeExact(*offer->Inputs());
        QVERIFY(*offer->Answer().Result() == expected);
        QCOMPARE(cell(offer, "Average Wins ($)", 1).data(Qt::UserRole).toDouble(), expected.averageWin);
        // The slow answer was stopped, not left to finish, and never takes the table back.
        QTRY_COMPARE(offer->Answer().Running(), 0);
        // The event loop gets a little longer to deliver anything still on its way from the slow
        // answer before the table is read again.
        QTest::qWait(50);
        QCOMPARE(cell(offer, "Average Wins ($)", 1).data(Qt::UserRole).toDouble(), expected.averageWin);
    }

    void cancelStopsALongAnswer() {
        OfferWindow* offer = openOffer();
        // As long as above.
        set(offer, {"IDC_DEPOSIT=100000", "IDC_BONUS=0", "IDC_WR_BONUS=0", "IDC_WR=90", "IDC_NUM_SIMULATIONS=1",
                    "IDC_NEW_BET=2", "IDC_ON_BALANCE=200000"});
        auto* cancel = offer->findChild<QPushButton*>("cancel");
        // Cancel shows only while an answer is being worked out.
        QTRY_VERIFY_WITH_TIMEOUT(cancel->isVisible(), kWorkTimeoutMs);
        QVERIFY(offer->findChild<QProgressBar*>("progress")->isVisible());
        QTest::mouseClick(cancel, Qt::LeftButton);
        // The state falls to kNone as soon as Cancel is clicked; Running() only later, once the
        // worker has stopped.
        QCOMPARE(offer->Answer().GetState(), ExactAnswer::State::kNone);
        QTRY_COMPARE(offer->Answer().Running(), 0);
        QVERIFY(offer->findChild<QLabel*>("status")->text().startsWith("Stopped."));
        QVERIFY(!cancel->isVisible());
        // Closing stops an answer as well.
        set(offer, {"contribution=99"});
        QTRY_COMPARE(offer->Answer().GetState(), ExactAnswer::State::kComputing);
        offer->close();
        QCOMPARE(offer->Answer().GetState(), ExactAnswer::State::kNone);
        QTRY_COMPARE(offer->Answer().Running(), 0);
    }

    // Each chart is drawn at its tab's size, growing with the window, and the final balances are
    // labelled at a few round amounts, not under each of the 40 bands.
    void chartsFillTheirTab() {
        OfferWindow* offer = openOffer();
        waitForAnswer(offer);
        auto* balances = offer->findChild<QWidget*>("balances");
        // The width and height the chart's SVG must carry: the widget's size, but no less than 640
        // by 400, so a 500 by 300 tab gives width="640" height="400".
        const auto sizeText = [](const QSize& size) {
            return QString("width=\"%1\" height=\"%2\"")
                .arg(std::max(size.width(), 640))
                .arg(std::max(size.height(), 400));
        };
        const QSize before = balances->size();
        // Growing the window grows the chart's tab, which must redraw the chart at the new size.
        offer->resize(offer->width() + 300, offer->height() + 200);
        QTRY_VERIFY(balances->size() != before);
        // QTRY because the chart is redrawn only after the resize is handled; on failure the first
        // 300 characters of the SVG are shown.
        QTRY_VERIFY2(Q(offer->BalancesShown()).contains(sizeText(balances->size())),
                     qPrintable(Q(offer->BalancesShown()).left(300)));
        const QString shown = Q(offer->BalancesShown());
        // The text between the start of the x-labels group and the next closing group tag: the
        // labels under the balance axis.
        const QString labels = shown.section("<g class=\"x-labels\"", 1).section("</g>", 0, 0);
        // Between 4 and 12 labels, so the 40 bands are not each labelled, and one of them is $0.
        QVERIFY2(labels.count("<text") >= 4 && labels.count("<text") <= 12, qPrintable(labels));
        QVERIFY(labels.contains(">$0<"));
        // The second tab holds the net-win chart, which must also take its tab's size.
        offer->findChild<QTabWidget*>("charts")->setCurrentIndex(1);
        QTRY_VERIFY(Q(offer->NetWinShown()).contains(sizeText(offer->findChild<QWidget*>("netWin")->size())));
    }

    void lastRunSitsBesideItsOwnOfferOnly() {
        // A calculator run is made first, so the window has a last run to set beside its answer.
        start();
        const dravolin::output::RunOutput& run = *m_dlg->LastRun();
        OfferWindow* offer = openOffer();
        waitForAnswer(offer);
        // Column 3 holds the last run's figure for each row.
        QCOMPARE(cell(offer, "Average Wins ($)", 3).data(Qt::UserRole).toDouble(), run.results.averageWin);
        QCOMPARE(cell(offer, "Profit (%)", 3).data(Qt::UserRole).toDouble(), run.figures.profitPercent);
        // The last run has no median net win, so that cell is empty.
        QVERIFY(!cell(offer, "Net Win P50 ($)", 3).data(Qt::UserRole).isValid());
        // The chart is dravolin-cli's chart of that run with its exact line.
        QCOMPARE(Q(offer->BalancesSvg()),
                 Cli({"--seed", std::to_string(kSeed), "--exact", "--annotate", "--svg", "-"}));

        // Another offer: the run is none of its business.
        set(offer, {"game=bonus-poker-8-5"});
        // Answer().Inputs() names the game once the answer for the new offer has started.
        QTRY_VERIFY_WITH_TIMEOUT(offer->Answer().Inputs().game.name == "bonus-poker-8-5", kWorkTimeoutMs);
        waitForAnswer(offer);
        // For the other offer the last-run column is empty and the chart is that offer's own, not
        // the command line's chart of the run.
        QVERIFY(!cell(offer, "Average Wins ($)", 3).data(Qt::UserRole).isValid());
        QVERIFY(!offer->BalancesSvg().empty());
        QVERIFY(Q(offer->BalancesSvg()) !=
                Cli({"--seed", std::to_string(kSeed), "--exact", "--annotate", "--svg", "-"}));
    }

    void copyHoldsEveryFigureInFull() {
        start();
        const dravolin::output::RunOutput& run = *m_dlg->LastRun();
        OfferWindow* offer = openOffer();
        waitForAnswer(offer);
        const exact::ExactResults answer = exact::ComputeExact(sim::RunInputs{sim::kDialogDefaults});
        // Cleared first, so text left from an earlier copy cannot pass for this one.
        QApplication::clipboard()->clear();
        QTest::mouseClick(offer->findChild<QPushButton*>("copy"), Qt::LeftButton);
        const QString text = QApplication::clipboard()->text();
        QCOMPARE(text, offer->CopyText());
        // SkipEmptyParts drops the empty piece after a final line break.
        const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
        // Tab-separated columns: figure, exact, standard error and last run.
        QCOMPARE(lines.front(), QString::fromUtf8("Figure\tExact\t\u00B1 SE\tLast run"));
        QStringList names;
        // Each line's first field is the figure's name, in the order shown.
        for (const QString& line : lines.mid(1)) names << line.section('\t', 0, 0);
        const QStringList expectedNames = {
            "P (Win)",           "Rounds",          "Average Wins ($)", "Lost (%)",        "In Range (%)",
            "New Bet Sets (%)",  "Profit (%)",      "Capped (%)",       "Wagered ($)",     "Wagering Cost ($)",
            "SD of Net Win ($)", "Net Win P10 ($)", "Net Win P25 ($)",  "Net Win P50 ($)", "Net Win P75 ($)",
            "Net Win P90 ($)"};
        QCOMPARE(names, expectedNames);
        // names skips the header line, so a name's line is one further on in lines.
        const auto line = [&](const QString& name) { return lines[names.indexOf(name) + 1]; };
        QCOMPARE(line("Average Wins ($)"), "Average Wins ($)\t" + Full(answer.averageWin) + "\t" +
                                               Full(answer.standardErrors.averageWin) + "\t" +
                                               Full(run.results.averageWin));
        // Rows with no standard error and no last-run figure keep both columns, empty, and so end
        // in two tabs.
        QCOMPARE(line("Wagering Cost ($)"), "Wagering Cost ($)\t" + Full(answer.wageringCost) + "\t\t");
        QCOMPARE(line("Net Win P90 ($)"), "Net Win P90 ($)\t" + Full(answer.netWinPercentiles.p90) + "\t\t");
        // Rounds has a last-run figure but no standard error.
        QCOMPARE(line("Rounds"), "Rounds\t" + Full(answer.rounds) + "\t\t" + Full(run.results.rounds));
        // Every number reads back as the very double shown.
        for (int r = 1; r < lines.size(); ++r) {
            const QModelIndex exactCell = cell(offer, names[r - 1], 1);
            // The exact column's text reads back as the very double the table holds, so no digits
            // are lost in the copy.
            QCOMPARE(ReadBack(lines[r].section('\t', 1, 1)), exactCell.data(Qt::UserRole).toDouble());
        }
        // Ctrl+Shift+C in the window does the same.
        QApplication::clipboard()->clear();
        activate(offer);
        QTest::keySequence(offer, QKeySequence("Ctrl+Shift+C"));
        QCOMPARE(QApplication::clipboard()->text(), text);
    }

    void saveWritesTheTableOrTheChartByName_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        // Save picks what to write by the chosen file's extension; "chart.PNG" shows the case does
        // not matter.
        QTest::newRow("csv") << "figures.csv"
                             << "csv";
        QTest::newRow("svg") << "chart.svg"
                             << "svg";
        QTest::newRow("png_any_case") << "chart.PNG"
                                      << "png";
    }

    void saveWritesTheTableOrTheChartByName() {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        // The temporary directory and what is saved in it are removed when the test ends.
        QTemporaryDir dir;
        OfferWindow* offer = openOffer();
        waitForAnswer(offer);
        // Set before Save is clicked, so the save chooser answers with it.
        m_chosenPath = dir.filePath(file);
        QTest::mouseClick(offer->findChild<QPushButton*>("save"), Qt::LeftButton);
        if (kind == "csv") {
            const QString csv = ReadFile(m_chosenPath);
            QCOMPARE(csv.section('\n', 0, 0), QString::fromUtf8("Figure,Exact,\u00B1 SE,Last run"));
            // The CSV is the copied text with tabs turned to commas.
            QCOMPARE(csv, QString(offer->CopyText()).replace('\t', ','));
        } else if (kind == "svg") {
            QCOMPARE(ReadFile(m_chosenPath), Q(offer->BalancesSvg()));
        } else {
            QImageReader reader(m_chosenPath);
            QCOMPARE(reader.format(), QByteArray("png"));
            // The PNG is drawn at 1920 by 1120 whatever the window's size.
            QCOMPARE(reader.read().size(), QSize(1920, 1120));
        }
    }

    // Games ------------------------------------------------------------------------------------

    void openedPaytableIsPlayedAndABadOneRefused() {
        QTemporaryDir dir;
        OfferWindow* offer = openOffer();
        waitForAnswer(offer);
        auto* games = offer->findChild<QComboBox*>("game");
        set(offer, {"game=roulette-eu-red"});
        QTRY_VERIFY(offer->Inputs() && offer->Inputs()->game.name == "roulette-eu-red");

        // A bad file: dravolin-cli's message, and the game stays.
        m_paytablePath = dir.filePath("slot.csv");
        QVERIFY(WriteFile(m_paytablePath, "returns,probability\n0,0.5\nx,0.5\n"));
        // Read through the same game reader the command line uses, to get the message the window
        // must show.
        const sim::Checked<sim::Game> bad = game::ReadGameFile(m_paytablePath.toStdString());
        QVERIFY(std::holds_alternative<sim::Refusal>(bad));
        {
            MessageBoxAnswerer answerer;
            QTest::mouseClick(offer->findChild<QPushButton*>("openPaytable"), Qt::LeftButton);
            QCOMPARE(answerer.seen().size(), std::size_t{1});
            QCOMPARE(answerer.seen().front().text, Q(std::get<sim::Refusal>(bad).reason));
            // The message box is titled with the application's name.
            QCOMPARE(answerer.seen().front().title, Q(dravolin::platform::AfxGetAppName()));
        }
        QVERIFY(games->currentText().startsWith("roulette-eu-red"));
        // Time for any late change of inputs to arrive, so that the check below shows the game
        // really stayed.
        QTest::qWait(300);
        QCOMPARE(offer->Inputs()->game.name, std::string("roulette-eu-red"));

        // A FIFO nobody writes to is refused at once; the window never waits on it.
        m_paytablePath = dir.filePath("fifo.csv");
        // mkfifo makes a named pipe; opening it for reading would block until a writer comes,
        // which here never does, so only a refusal before opening lets the test go on.
        QCOMPARE(::mkfifo(m_paytablePath.toLocal8Bit().constData(), 0600), 0);
        {
            MessageBoxAnswerer answerer;
            QTest::mouseClick(offer->findChild<QPushButton*>("openPaytable"), Qt::LeftButton);
            QCOMPARE(answerer.seen().size(), std::size_t{1});
            QCOMPARE(answerer.seen().front().text, m_paytablePath + ": not a regular file");
        }
        QVERIFY(games->currentText().startsWith("roulette-eu-red"));

        // A good one is chosen and played.
        m_paytablePath = dir.filePath("steady.json");
        // Two outcomes of equal weight paying 0 and 1.9 return 0.95 on average, which the list
        // shows as "95.00 %".
        QVERIFY(WriteFile(m_paytablePath, R"({"name": "steady", "outcomes": [{"returns": 0, "weight": 1},)"
                                          R"( {"returns": 1.9, "weight": 1}]})"));
        QTest::mouseClick(offer->findChild<QPushButton*>("openPaytable"), Qt::LeftButton);
        const sim::Game steady = std::get<sim::Game>(game::ReadGameFile(m_paytablePath.toStdString()));
        QVERIFY(games->currentText().startsWith(QString::fromUtf8("steady (steady.json) \u2014 95.00 %")));
        QTRY_VERIFY(offer->Inputs() && offer->Inputs()->game == steady);
        waitForAnswer(offer);
        // The defaults with the opened game in place of the default one.
        sim::RunInputs expected;
        expected.game = steady;
        QCOMPARE(offer->Answer().Result()->averageWin, exact::ComputeExact(expected).averageWin);
    }

    // A game whose walk would pass the memory budget: the window says why, and the planner leaves
    // its plans out; a wide walk that fits stops within a second of Cancel.
    void wideGamesAreRefusedOrStoppedPromptly() {
        QTemporaryDir dir;
        OfferWindow* offer = openOffer();
        waitForAnswer(offer);
        m_paytablePath = dir.filePath("wide.csv");
        // One round in the file can pay 1000000000000, which the refusal below names.
        QVERIFY(WriteFile(m_paytablePath, "returns,weight\n0,1073741823\n1000000000000,1\n"));
        QTest::mouseClick(offer->findChild<QPushButton*>("openPaytable"), Qt::LeftButton);
        QTRY_VERIFY(offer->Inputs() && offer->Inputs()->game.name == "wide");
        waitForAnswer(offer);
        QCOMPARE(offer->Answer().GetState(), ExactAnswer::State::kRefused);
        QVERIFY2(offer->findChild<QLabel*>("status")->text().startsWith(
                     "No exact answer: one round can move a balance over 1000000000000 steps"),
                 qPrintable(offer->findChild<QLabel*>("status")->text()));

        QTest::mouseClick(offer->findChild<QPushButton*>("planBets"), Qt::LeftButton);
        PlanBetsWindow* planner = tools()->Planner();
        planner->findChild<QLineEdit*>("bets")->setText("1,2");
        // Search runs on a worker thread; Searching() is polled until it ends.
        planner->Search();
        QTRY_VERIFY_WITH_TIMEOUT(!planner->Searching(), kWorkTimeoutMs);
        // Bets of 1 and 2 make two plans, and both are left out for a walk too large for an exact
        // answer.
        QCOMPARE(planner->Ranked().plans.size(), std::size_t{0});
        QCOMPARE(planner->LastSearch().leftOutBy.at(plan::kTooLargeExact), std::size_t{2});
        planner->close();

        m_paytablePath = dir.filePath("six.csv");
        // A wide game that still fits the budget: its answer starts and is worked out.
        QVERIFY(WriteFile(m_paytablePath, "returns,weight\n0,1000\n1000000,1\n"));
        QTest::mouseClick(offer->findChild<QPushButton*>("openPaytable"), Qt::LeftButton);
        QTRY_COMPARE(offer->Answer().GetState(), ExactAnswer::State::kComputing);
        // The worker is let run a while, so Cancel has to stop work under way.
        QTest::qWait(300);
        QTest::mouseClick(offer->findChild<QPushButton*>("cancel"), Qt::LeftButton);
        // Within a second; as much again for a machine busy with other tests.
        QTRY_COMPARE_WITH_TIMEOUT(offer->Answer().Running(), 0, 2000);
    }

    // A maker's entry opens its dialog, modal to the window; the game made joins the list, is
    // chosen, played and saved as a game file that reads back as itself. Closing a dialog keeps the
    // game that was chosen.
    void madeGamesJoinTheListAndSave() {
        QTemporaryDir dir;
        OfferWindow* offer = openOffer();
        waitForAnswer(offer);
        auto* games = offer->findChild<QComboBox*>("game");
        auto* saveGame = offer->findChild<QPushButton*>("saveGame");
        // Nothing made yet, so there is no game of the user's own to save.
        QVERIFY(!saveGame->isEnabled());
        // Every entry of the list before any game is made, the maker entries included.
        const int builtIns = games->count();

        // Choosing the maker's entry opens its dialog rather than choosing a game.
        games->setCurrentIndex(games->findText(QString::fromUtf8("Slot by Return\u2026")));
        SlotDialog* slot = nullptr;
        // The dialog is looked for inside the condition, so the pointer is set on the try that
        // finds it.
        QTRY_VERIFY((slot = offer->findChild<SlotDialog*>()) != nullptr && slot->isVisible());
        QCOMPARE(slot->windowModality(), Qt::WindowModal);
        // While the dialog is open the list shows its first entry, not the maker's.
        QCOMPARE(games->currentIndex(), 0);
        dravolin::test::EnterFields(slot, {"return=95", "sd=10", "hit=30", "max=1000"});
        const sim::Game slotGame = *slot->Game();
        const game::GameDescription slotMade = *slot->Machine();
        QTest::mouseClick(slot->findChild<QPushButton*>("add"), Qt::LeftButton);
        QTRY_VERIFY(offer->Inputs() && offer->Inputs()->game == slotGame);
        // The made slot is listed under its slot text.
        QVERIFY(games->currentText().startsWith("slot:return=95,sd=10,hit=30,max=1000 \u2014"));
        QCOMPARE(games->count(), builtIns + 1);
        QVERIFY(saveGame->isEnabled());
        m_chosenPath = dir.filePath("slot.json");
        QTest::mouseClick(saveGame, Qt::LeftButton);
        // The saved file reads back as the slot's description itself.
        const auto saved = game::ReadGameDescription(m_chosenPath.toStdString());
        QVERIFY(std::holds_alternative<game::GameDescription>(saved));
        QVERIFY(std::get<game::GameDescription>(saved) == slotMade);

        // Closed: nothing joins, the slot stays chosen.
        games->setCurrentIndex(games->findText(QString::fromUtf8("Video Poker Machine\u2026")));
        VideoPokerDialog* poker = nullptr;
        QTRY_VERIFY((poker = offer->findChild<VideoPokerDialog*>()) != nullptr && poker->isVisible());
        // Rejecting closes the dialog; it is polled until the window no longer has it as a child.
        poker->reject();
        QTRY_VERIFY(offer->findChild<VideoPokerDialog*>() == nullptr);
        QCOMPARE(games->count(), builtIns + 1);
        QVERIFY(offer->Inputs()->game == slotGame);

        games->setCurrentIndex(games->findText(QString::fromUtf8("Video Poker Machine\u2026")));
        QTRY_VERIFY((poker = offer->findChild<VideoPokerDialog*>()) != nullptr && poker->isVisible());
        poker->findChild<QComboBox*>("machine")->setCurrentText("bonus-poker-7-5");
        // The built-in machine is solved in the dialog before Add is enabled.
        QTRY_VERIFY_WITH_TIMEOUT(poker->findChild<QPushButton*>("add")->isEnabled(), kWorkTimeoutMs);
        const sim::Game pokerGame = *poker->Game();
        // Like any machine picked in the dialog, it is named after the machine with "my-" in
        // front.
        QCOMPARE(pokerGame.name, std::string("my-bonus-poker-7-5"));
        QTest::mouseClick(poker->findChild<QPushButton*>("add"), Qt::LeftButton);
        QTRY_VERIFY(offer->Inputs() && offer->Inputs()->game == pokerGame);
        waitForAnswer(offer);
        sim::RunInputs expected;
        expected.game = pokerGame;
        QCOMPARE(offer->Answer().Result()->averageWin, exact::ComputeExact(expected).averageWin);
        // The games made stay in the list, below the built-in ones and above the makers.
        QCOMPARE(games->count(), builtIns + 2);
        QVERIFY(games->itemText(builtIns - 3).startsWith("slot:return=95"));
        QVERIFY(games->itemText(builtIns - 2).startsWith("my-bonus-poker-7-5 \u2014"));
        set(offer, {"game=slot:return=95,sd=10,hit=30,max=1000"});
        QTRY_VERIFY(offer->Inputs() && offer->Inputs()->game == slotGame);
    }

    // A machine's pay schedule from a file is solved in the machine's dialog, never in the window.
    void openedMachineIsSolvedInItsDialog() {
        QTemporaryDir dir;
        OfferWindow* offer = openOffer();
        waitForAnswer(offer);
        // A machine described by its name and a built-in pay schedule, written as a game file.
        const game::VideoPokerMachine machine{"deuces", dravolin::videopoker::FindMachine("loose-deuces")->schedule};
        m_paytablePath = dir.filePath("deuces.json");
        QVERIFY(WriteFile(m_paytablePath, QByteArray::fromStdString(game::GameFileJson(machine))));
        QTest::mouseClick(offer->findChild<QPushButton*>("openPaytable"), Qt::LeftButton);
        VideoPokerDialog* poker = nullptr;
        QTRY_VERIFY((poker = offer->findChild<VideoPokerDialog*>()) != nullptr && poker->isVisible());
        // The dialog opens with the machine's name from the file.
        QCOMPARE(poker->findChild<QLineEdit*>("name")->text(), QString("deuces"));
        QTRY_VERIFY_WITH_TIMEOUT(poker->findChild<QPushButton*>("add")->isEnabled(), kWorkTimeoutMs);
        QTest::mouseClick(poker->findChild<QPushButton*>("add"), Qt::LeftButton);
        // What the window ends up playing is what ReadGameFile reads from that file.
        const sim::Game read = std::get<sim::Game>(game::ReadGameFile(m_paytablePath.toStdString()));
        QTRY_VERIFY(offer->Inputs() && offer->Inputs()->game == read);
        QVERIFY(offer->findChild<QComboBox*>("game")->currentText().startsWith("deuces (deuces.json) \u2014"));
    }

    // The planner ------------------------------------------------------------------------------

    void planBetsTakesTheOffersGameTermsAndBonus() {
        OfferWindow* offer = openOffer();
        set(offer, {"game=jacks-or-better-9-6", "mode=sticky", "contribution=50", "maxCashout=800"});
        QTRY_VERIFY(offer->Inputs() && offer->Inputs()->terms.contributionPercent == 50 &&
                    offer->Inputs()->terms.maxCashout == 800);
        QTest::mouseClick(offer->findChild<QPushButton*>("planBets"), Qt::LeftButton);
        PlanBetsWindow* planner = tools()->Planner();
        QVERIFY(planner != nullptr && planner->isVisible());
        QCOMPARE(planner->findChild<QLineEdit*>("contribution")->text(), QString("50"));
        QCOMPARE(planner->findChild<QLineEdit*>("maxCashout")->text(), QString("800"));
        // Without a parachute there are no cash bets to search, so that field is disabled.
        QVERIFY(!planner->findChild<QLineEdit*>("cashBets")->isEnabled());
        const QString caption = planner->findChild<QLabel*>("offer")->text();
        // The caption names the offer's mode, game and contribution.
        QVERIFY2(caption.contains("(sticky)") && caption.contains("game jacks-or-better-9-6") &&
                     caption.contains("50% contribution"),
                 qPrintable(caption));
        planner->findChild<QLineEdit*>("bets")->setText("1,2");
        planner->Search();
        QTRY_VERIFY_WITH_TIMEOUT(!planner->Searching(), kWorkTimeoutMs);
        const plan::PlanRequest& request = planner->LastRequest();
        // The request holds only the offer's game, with its terms and a sticky bonus.
        QVERIFY(request.games == std::vector<sim::Game>{Game("jacks-or-better-9-6")});
        QVERIFY(request.terms == offer->Inputs()->terms);
        QCOMPARE(request.offer.stickyBonus, 1);
        // Bets of 1 and 2 give two plans.
        QCOMPARE(planner->Ranked().plans.size(), std::size_t{2});

        // The menu's Plan Bets plans on the calculator's offer again.
        tools()->Actions().at(2)->trigger();
        planner->Search();
        QTRY_VERIFY_WITH_TIMEOUT(!planner->Searching(), kWorkTimeoutMs);
        QVERIFY(planner->LastRequest().games == std::vector<sim::Game>{sim::EvenGame()});
        QCOMPARE(planner->LastRequest().offer.stickyBonus, 0);
    }

    void planBetsSearchesAParachutesCashBetsAndLines() {
        OfferWindow* offer = openOffer();
        set(offer, {"mode=parachute", "cashOutAt=250", "cashback=10"});
        QTRY_VERIFY(offer->Inputs() && offer->Inputs()->terms.cashOutAt == 250);
        QTest::mouseClick(offer->findChild<QPushButton*>("planBets"), Qt::LeftButton);
        PlanBetsWindow* planner = tools()->Planner();
        auto* cashBets = planner->findChild<QLineEdit*>("cashBets");
        auto* cashOutAts = planner->findChild<QLineEdit*>("cashOutAts");
        // A parachute opens both the cash bet and the cash-out fields.
        QVERIFY(cashBets->isEnabled() && cashOutAts->isEnabled());
        planner->findChild<QLineEdit*>("bets")->setText("1,2");
        cashBets->setText("50,100");
        cashOutAts->setText("150,200");
        planner->Search();
        QTRY_VERIFY_WITH_TIMEOUT(!planner->Searching(), kWorkTimeoutMs);

        // The same request made by hand, with only the terms, bets, cash bets and lines set, and
        // ranked by average win with no further limit.
        plan::PlanRequest request;
        request.terms = offer->Inputs()->terms;
        request.bets = {1, 2};
        request.cashBets = {50, 100};
        request.cashOutAts = {150, 200};
        QVERIFY(planner->LastRequest().cashBets == request.cashBets);
        QVERIFY(planner->LastRequest().cashOutAts == request.cashOutAts);
        const plan::SearchResult search =
            plan::EvaluatePlans(request, std::get<plan::PlanSet>(plan::EnumeratePlans(request)), {});
        const plan::Ranking ranking = plan::RankPlans(search.plans, plan::Objective::kAverageWin, std::nullopt);
        // Two bets, two cash bets and two lines give 2 × 2 × 2 = 8 plans.
        QCOMPARE(planner->Ranked().plans.size(), std::size_t{8});
        for (std::size_t i = 0; i < ranking.plans.size(); ++i) {
            QVERIFY(planner->Ranked().plans[i].plan == ranking.plans[i].plan);
            QCOMPARE(planner->Ranked().plans[i].averageWin, ranking.plans[i].averageWin);
            QCOMPARE(planner->Ranked().plans[i].averageCashback, ranking.plans[i].averageCashback);
        }
        // The table names each plan's cash bet and line.
        const QAbstractItemModel* table = planner->findChild<QTableView*>("plans")->model();
        // Columns 2 and 3 name each plan's cash bet and cash-out line.
        QCOMPARE(table->headerData(2, Qt::Horizontal).toString(), QString("cash bet"));
        QCOMPARE(table->headerData(3, Qt::Horizontal).toString(), QString("cash out"));
        QCOMPARE(table->index(0, 2).data().toString(), QString::number(ranking.plans[0].plan.cashBet));
    }

    // Offer files ---------------------------------------------------------------------------

    // Saved from the window, an offer opens again to the same run, and dravolin-cli reads it to
    // the same exact answer.
    void savedOfferOpensToTheSameAnswer_data() {
        QTest::addColumn<QStringList>("inputs");
        QTest::newRow("paytable_and_terms")
            << QStringList{"IDC_BONUS=60", "IDC_WR=8", "game=jacks-or-better-9-6", "contribution=50", "maxCashout=400"};
        // A house edge of many digits must survive the save and the reading back in full.
        QTest::newRow("sticky_house_edge")
            << QStringList{"IDC_HOUSE_EDGE=1.3456789012345678", "IDC_WR=6", "mode=sticky", "cashback=10"};
        QTest::newRow("parachute") << QStringList{"IDC_DEPOSIT=50", "IDC_WR=5", "mode=parachute", "cashBet=5",
                                                  "cashOutAt=120"};
    }

    void savedOfferOpensToTheSameAnswer() {
        QFETCH(QStringList, inputs);
        OfferWindow* offer = openOffer();
        QVERIFY(offer != nullptr);
        set(offer, inputs);
        QTest::qWait(400);  // past the rest before an answer starts
        QTRY_VERIFY(offer->Inputs().has_value());
        waitForAnswer(offer);
        const sim::RunInputs shown = *offer->Inputs();
        const double averageWin = offer->Answer().Result()->averageWin;
        QTemporaryDir dir;
        const QString path = dir.filePath("offer.json");
        m_chosenPath = path;
        // The window's own save chooser answers with the path.
        offer->SetFileChooser(
            [this](QWidget*, const QString&, const QString&, const QString&) { return m_chosenPath; });
        activate(offer);
        // Ctrl+S in the active Offer window saves the offer.
        QTest::keySequence(offer, QKeySequence("Ctrl+S"));
        QVERIFY(!ReadFile(path).isEmpty());

        // The calculator's own offer back, then the file's.
        enter({"IDC_BONUS=7", "IDC_WR=3", "IDC_STICKY=0", "IDC_HOUSE_EDGE=0.5"});
        set(offer, {"game=even", "mode=cashable", "contribution=100", "maxCashout=0", "cashback=0"});
        offer->findChild<QPushButton*>("fromCalculator")->click();
        QTRY_VERIFY(offer->Inputs() && !(*offer->Inputs() == shown));
        // The path is taken by reference and lives until the test ends.
        offer->SetOfferChooser([&](QWidget*) { return path; });
        // Ctrl+O opens the offer file the chooser names.
        QTest::keySequence(offer, QKeySequence("Ctrl+O"));
        QTRY_VERIFY(offer->Inputs() && *offer->Inputs() == shown);
        QVERIFY(offer->findChild<QLabel*>("offer")->text().startsWith("Offer, from offer.json: "));
        waitForAnswer(offer);
        QCOMPARE(offer->Answer().Result()->averageWin, averageWin);

        // The command line reads the saved file with the same simulation count as the window's
        // inputs.
        const QString cli = Cli({"--offer", path.toStdString(), "--exact", "--json", "--seed", "1", "--simulations",
                                 std::to_string(shown.params.simulationCount)});
        const QJsonDocument json = QJsonDocument::fromJson(cli.toUtf8());
        QCOMPARE(json["exact"]["averageWin"].toDouble(), averageWin);
    }

    void opensWhatTheCommandLineSaves() {
        QTemporaryDir dir;
        const QString path = dir.filePath("cli.json");
        // The command line saves its offer to the file instead of the window doing so.
        Cli({"--deposit", "30", "--bonus", "45", "--wr", "9", "--game", "roulette-eu-dozen", "--max-bet", "6", "--bet",
             "3", "--simulations", "10", "--save-offer", path.toStdString()});
        OfferWindow* offer = openOffer();
        QVERIFY(offer != nullptr);
        // OpenOffer gives true when the file was read.
        QVERIFY(offer->OpenOffer(path));
        QTRY_VERIFY(offer->Inputs().has_value());
        sim::RunInputs expected;
        expected.params.deposit = 30;
        expected.params.bonus = 45;
        expected.params.wagerMultiple = 9;
        expected.params.bet = 3;
        expected.params.simulationCount = 10;
        expected.terms.maxBet = 6;
        expected.game = Game("roulette-eu-dozen");
        QCOMPARE(*offer->Inputs(), expected);
        // What the window saves, the command line saves too: the same offer.
        const QJsonObject saved = QJsonDocument::fromJson(QByteArray::fromStdString(*offer->OfferText())).object();
        QCOMPARE(saved, QJsonDocument::fromJson(ReadFile(path).toUtf8()).object());
    }

    void refusesAFileItCannotRead() {
        OfferWindow* offer = openOffer();
        QVERIFY(offer != nullptr);
        set(offer, {"game=roulette-eu-red"});
        QTRY_VERIFY(offer->Inputs() && offer->Inputs()->game.name == "roulette-eu-red");
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.json");
        // "x" is not a number of times to wager, so the file is refused.
        QVERIFY(WriteFile(path, R"({"deposit": 10, "wr": "x", "game": "jacks-or-better-9-6"})"));
        {
            MessageBoxAnswerer answerer;
            QVERIFY(!offer->OpenOffer(path));
            QCOMPARE(answerer.seen().size(), std::size_t{1});
            QCOMPARE(answerer.seen().front().text, path + ": wr: Please enter a positive integer.");
        }
        // A refused file changes nothing: the game stays and the deposit keeps its default.
        QCOMPARE(offer->Inputs()->game.name, std::string("roulette-eu-red"));
        QCOMPARE(offer->Inputs()->params.deposit, sim::kDialogDefaults.deposit);
    }

    // The window's own inputs outlast it, in the user's settings; the calculator's stay its own.
    void remembersItsInputsBetweenLaunches() {
        QTemporaryDir dir;
        // The settings go to a file in the temporary directory, and the path is set back to empty
        // before the test ends.
        OfferWindow::RememberInputsIn(dir.filePath("settings.ini"));
        OfferWindow* offer = openOffer();
        QVERIFY(offer != nullptr);
        // The calculator's Sticky box says whether a bonus is sticky: a parachute is the window's.
        set(offer, {"IDC_BONUS=70", "game=bonus-poker-8-5", "mode=parachute", "cashBet=2", "maxBet=9", "cashback=15"});
        QTRY_VERIFY(offer->Inputs() && offer->Inputs()->terms.cashbackPercent == 15);
        const sim::RunInputs shown = *offer->Inputs();
        // cleanup and init make a new calculator, as a second launch would, with the settings file
        // kept.
        cleanup();
        init();
        OfferWindow* again = openOffer();
        QVERIFY(again != nullptr);
        QTRY_VERIFY(again->Inputs().has_value());
        sim::RunInputs expected = shown;
        // Only the window's own inputs come back; the calculator's params are at their defaults
        // again.
        expected.params = sim::kDialogDefaults;
        QCOMPARE(*again->Inputs(), expected);
        OfferWindow::RememberInputsIn(QString());
    }

    // Offers compared -------------------------------------------------------------------------

    void addToComparisonAddsAColumnEachTime() {
        OfferWindow* offer = openOffer();
        QVERIFY(offer != nullptr);
        const QStringList offers[] = {{"IDC_WR=6"}, {"IDC_WR=6", "game=roulette-eu-red", "maxCashout=300"}};
        for (const QStringList& inputs : offers) {
            set(offer, inputs);
            // Past the rest before an answer starts, as in savedOfferOpensToTheSameAnswer.
            QTest::qWait(400);
            waitForAnswer(offer);
            activate(offer);
            // Ctrl+K adds the offer's answer to the comparison.
            QTest::keySequence(offer, QKeySequence("Ctrl+K"));
        }
        CompareOffersWindow* compare = tools()->Comparison();
        QVERIFY(compare != nullptr);
        QTRY_VERIFY(compare->isVisible());
        QCOMPARE(compare->windowTitle(), QString("Compare Offers - Dravolin"));
        // The same offer again is another column.
        QTest::mouseClick(offer->findChild<QPushButton*>("addToComparison"), Qt::LeftButton);
        QCOMPARE(compare->Offers().size(), std::size_t{3});
        const auto& added = compare->Offers();
        // The same offer gives the same exact answer in its new column.
        QCOMPARE(added[2].exact, added[1].exact);
        QCOMPARE(added[1].inputs.terms.maxCashout, 300u);

        // The best of a row is marked; the copy holds every number in full.
        auto* table = compare->findChild<QTableWidget*>("comparison");
        QCOMPARE(table->columnCount(), 3);
        int averageRow = -1;
        for (int r = 0; r < table->rowCount(); ++r) {
            if (table->verticalHeaderItem(r)->text() == "Average Wins ($)") averageRow = r;
        }
        QVERIFY(averageRow >= 0);
        // The better average win of the first two offers, a tie going to the first; it must be
        // marked with " *".
        const std::size_t best = added[0].exact.averageWin >= added[1].exact.averageWin ? 0 : 1;
        QVERIFY(table->item(averageRow, static_cast<int>(best))->text().endsWith(" *"));
        // The third column copies the second, so it is marked only if it is itself the best.
        QVERIFY(!table->item(averageRow, 2)->text().endsWith(" *") || best == 2);
        const QStringList lines = compare->CopyText().split('\n');
        QCOMPARE(lines.at(0), QString("Figure\tOffer 1\tOffer 2\tOffer 3"));
        // Each offer's average win is copied in full, in column order.
        QVERIFY(lines.contains("Average Wins ($)\t" + Full(added[0].exact.averageWin) + "\t" +
                               Full(added[1].exact.averageWin) + "\t" + Full(added[2].exact.averageWin)));
        activate(compare);
        QTest::keySequence(compare, QKeySequence("Ctrl+Shift+C"));
        QCOMPARE(QApplication::clipboard()->text(), compare->CopyText());
        // One line in the chart for each offer compared.
        QCOMPARE(QString::fromStdString(compare->ChartSvg()).count("<polyline"), 3);

        // Remove and Rename act on the column selected.
        table->selectColumn(0);
        QTest::mouseClick(compare->findChild<QPushButton*>("remove"), Qt::LeftButton);
        QCOMPARE(compare->Offers().size(), std::size_t{2});
        QCOMPARE(compare->Offers()[0].name, std::string("Offer 2"));
        // The name asker answers with the current name plus " (capped)", so Rename needs no
        // dialog.
        compare->SetNameAsker([](QWidget*, const QString& current) { return current + " (capped)"; });
        table->selectColumn(0);
        QTest::mouseClick(compare->findChild<QPushButton*>("rename"), Qt::LeftButton);
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QString("Offer 2 (capped)"));
    }

    // Offer files opened in the comparison are worked out as dravolin-cli compare works them out.
    void comparisonOpensOfferFilesAsTheCommandLineDoes() {
        QTemporaryDir dir;
        const QString a = dir.filePath("a.json");
        const QString b = dir.filePath("b.json");
        QVERIFY(WriteFile(a, R"({"name": "Casino A", "deposit": 50, "bonus": 50, "wr": 10, "sticky": true})"));
        QVERIFY(WriteFile(b, R"({"deposit": 40, "bonus": 80, "wr": 8, "game": "roulette-eu-red", "parachute": true})"));
        // Made here with the calculator as its parent rather than through the menu, and deleted at
        // the end of the test.
        auto* compare = new CompareOffersWindow(window());
        compare->SetOfferChooser([&](QWidget*) { return a; });
        QTest::mouseClick(compare->findChild<QPushButton*>("openOffer"), Qt::LeftButton);
        // Opening an offer is worked out before it is added, so the count is polled.
        QTRY_VERIFY_WITH_TIMEOUT(compare->Offers().size() == 1, kWorkTimeoutMs);
        QVERIFY(compare->OpenOffer(b));
        QTRY_VERIFY_WITH_TIMEOUT(compare->Offers().size() == 2, kWorkTimeoutMs);
        const QJsonDocument json =
            QJsonDocument::fromJson(Cli({"compare", a.toStdString(), b.toStdString(), "--json"}).toUtf8());
        // Offers are matched by name: "Casino A" from a.json, and whatever name the command line
        // gives b.json.
        for (const QJsonValue offer : json["offers"].toArray()) {
            const std::string name = offer["name"].toString().toStdString();
            const auto shown = std::find_if(compare->Offers().begin(), compare->Offers().end(),
                                            [&](const auto& o) { return o.name == name; });
            QVERIFY2(shown != compare->Offers().end(), name.c_str());
            QCOMPARE(shown->exact.averageWin, offer["exact"]["averageWin"].toDouble());
            QCOMPARE(shown->exact.profitPercent, offer["exact"]["profitPercent"].toDouble());
        }
        // A file it cannot read: dravolin-cli's message, and nothing added.
        QVERIFY(WriteFile(b, R"({"wr": 8, "maxBet": "x"})"));
        {
            MessageBoxAnswerer answerer;
            QVERIFY(!compare->OpenOffer(b));
            QCOMPARE(answerer.seen().size(), std::size_t{1});
            // The message is the path and the field refused, with the reason.
            QCOMPARE(answerer.seen().front().text, b + ": maxBet: Please enter a positive integer.");
        }
        QCOMPARE(compare->Offers().size(), std::size_t{2});
        // Deleted here so the window does not outlast the test.
        delete compare;
    }
};

// QTEST_MAIN supplies main with the QApplication, and the .moc include is required because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(OfferWindowTest)
#include "OfferWindowTest.moc"
