// The dialogs that make a game in the Offer window: a video-poker machine from its lines and
// pays, solved on a worker thread, and a slot from its figures.

#include "QtTestSupport.h"

#include "game/BuiltInGames.h"
#include "game/VideoPokerGame.h"
#include "slot/MakeSlot.h"
#include "slot/SlotText.h"
#include "ui/SlotDialog.h"
#include "ui/VideoPokerDialog.h"
#include "videopoker/BuiltInMachines.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

using dravolin::ui::MachineSolve;
using dravolin::ui::SlotDialog;
using dravolin::ui::VideoPokerDialog;
namespace game = dravolin::game;
namespace sim = dravolin::sim;
namespace slot = dravolin::slot;
namespace videopoker = dravolin::videopoker;

namespace {

// Waiting for a solve: generous, for sanitizer builds.
constexpr int kSolveTimeoutMs = 120000;

// Unwraps the game that FindGame finds by name; std::get throws std::bad_variant_access when the
// lookup gives anything but a sim::Game, so only names of built-in games belong here.
sim::Game BuiltIn(const std::string& name) { return std::get<sim::Game>(game::FindGame(name)); }

}  // namespace

// Each private slot is a QTest test function, run in turn, with init before each and cleanup
// after, so every test starts with a fresh video-poker dialog and a fresh slot dialog.
class GameDialogsTest : public QObject {
    Q_OBJECT

private:
    // Made anew in init for each test function and destroyed in cleanup, so no edit, solve or
    // figure carries over from one test to the next.
    std::unique_ptr<VideoPokerDialog> m_poker;
    std::unique_ptr<SlotDialog> m_slot;

    // Types `text` over the cell of the line `row`, column `column`, as a user edits it.
    void editCell(int row, int column, const QString& text) {
        // The cell is made current before its text changes, as when a user types into it.
        // item(row, column) must exist for the cell, or the setText call dereferences null.
        auto* lines = m_poker->findChild<QTableWidget*>("lines");
        lines->setCurrentCell(row, column);
        lines->item(row, column)->setText(text);
    }

    void waitForSolve() {
        // The QTRY macro polls and runs the event loop between tries, so a solve's answer,
        // delivered through the event loop, can arrive while waiting; the test fails if it is not
        // ready within kSolveTimeoutMs.
        QTRY_VERIFY_WITH_TIMEOUT(m_poker->Solve().GetState() == MachineSolve::State::kReady, kSolveTimeoutMs);
    }

private slots:
    void init() {
        // A null parent makes each dialog a top-level window owned only by its unique_ptr.
        m_poker = std::make_unique<VideoPokerDialog>(nullptr);
        m_slot = std::make_unique<SlotDialog>(nullptr);
    }

    void cleanup() {
        m_poker.reset();
        m_slot.reset();
    }

    // Video poker ---------------------------------------------------------------------------

    // A built-in machine's lines play its kept final hands, under the name given.
    void machineStartsFromABuiltInOne_data() {
        // Each row names one built-in machine; the dialog's machine box is set to that text.
        QTest::addColumn<QString>("machine");
        QTest::newRow("first") << "jacks-or-better-9-6";
        QTest::newRow("deuces") << "loose-deuces";
        QTest::newRow("tens") << "tens-or-better-6-5";
    }

    void machineStartsFromABuiltInOne() {
        QFETCH(QString, machine);
        // Choosing a machine in the box fills the lines and starts a solve, so the test waits for
        // it before reading anything the solve produces.
        m_poker->findChild<QComboBox*>("machine")->setCurrentText(machine);
        waitForSolve();
        // The name field starts as the machine's name with "my-" in front.
        QCOMPARE(m_poker->findChild<QLineEdit*>("name")->text(), "my-" + machine);
        // A "!" typed at the end of the name must show in the game and the machine below, so the
        // name field feeds both.
        QTest::keyClicks(m_poker->findChild<QLineEdit*>("name"), "!");
        const videopoker::Machine& kept = *videopoker::FindMachine(machine.toStdString());
        sim::Game expected = BuiltIn(machine.toStdString());
        // When the built-in game carries no final hands, the expected game is instead built by
        // VideoPokerGame from the machine's schedule and kept solution.
        if (!expected.finalHands) expected = game::VideoPokerGame({}, kept.schedule, kept.solution);
        expected.name = "my-" + machine.toStdString() + "!";
        QVERIFY(m_poker->Game() == expected);
        QVERIFY(m_poker->Machine() == (game::VideoPokerMachine{expected.name, kept.schedule}));
        // The lowest-pair box is enabled exactly when the machine's schedule has no wild cards.
        QCOMPARE(m_poker->findChild<QComboBox*>("lowestPair")->isEnabled(),
                 kept.schedule.wild == videopoker::Wild::kNone);
        // Once solved, the figures label reports the machine's return.
        QVERIFY(m_poker->findChild<QLabel*>("figures")->text().startsWith("Return "));
        QVERIFY(m_poker->findChild<QPushButton*>("add")->isEnabled());
    }

    void scheduleThatCannotBePlayedSaysWhy_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("three_decimals") << 5 << 3 << "4.125"
                                        << "Pay line 6: pays must be a number from 0 up with at most two decimal "
                                           "places, got '4.125'";
        QTest::newRow("empty_pay") << 0 << 3 << ""
                                   << "Pay line 1: pays must be a number from 0 up with at most two decimal places, "
                                      "got ''";
        QTest::newRow("above_100000") << 0 << 3 << "100001"
                                      << "Pay line 1: pays must be at most 100000, got '100001'";
        // "1" is no rank, so the ranks text is refused with the forms it may take.
        QTest::newRow("ranks_not_ranks") << 2 << 1 << "1"
                                         << "Pay line 3: ranks: \"1\" is not a set of ranks: write them as in \"A\", "
                                            "\"234\", \"A234\" or \"5-K\"";
        QTest::newRow("kickers_on_a_flush") << 4 << 2 << "A"
                                            << "Pay line 5: only four-of-a-kind in a game without wild cards, and "
                                               "four-deuces, take kickers";
    }

    void scheduleThatCannotBePlayedSaysWhy() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // The starting machine's solve is let finish first, so the kNone state checked below comes
        // from the refused edit and not from a solve that had not yet begun.
        waitForSolve();
        editCell(row, column, text);
        auto* shown = m_poker->findChild<QLabel*>("linesMessage");
        // QTRY_COMPARE because the message may only appear once the event loop has handled the
        // edit.
        QTRY_COMPARE(shown->text(), message);
        // A label reports itself not visible while its window is not shown, so a visible message
        // is required only once the dialog itself is visible.
        QVERIFY(shown->isVisible() || !m_poker->isVisible());
        // A schedule that cannot be played leaves no solve, no game and no way to add it.
        QCOMPARE(m_poker->Solve().GetState(), MachineSolve::State::kNone);
        QVERIFY(!m_poker->Game());
        QVERIFY(!m_poker->findChild<QPushButton*>("add")->isEnabled());
    }

    // A line added, removed, or of a hand of the other kind of game.
    void linesComeAndGo() {
        waitForSolve();
        auto* lines = m_poker->findChild<QTableWidget*>("lines");
        QTest::mouseClick(m_poker->findChild<QPushButton*>("addLine"), Qt::LeftButton);
        QCOMPARE(lines->rowCount(), 10);
        // A second flush line pays nothing the first does not take.
        QTRY_COMPARE(m_poker->findChild<QLabel*>("linesMessage")->text(),
                     QString("Pay line 10: the line never pays: the lines before it take every hand it names"));
        // Row 9 is the line just added; making it current picks the line that Remove Line takes
        // away.
        lines->setCurrentCell(9, 3);
        QTest::mouseClick(m_poker->findChild<QPushButton*>("removeLine"), Qt::LeftButton);
        waitForSolve();
        // With the extra line gone, the schedule is solved again and gives a game.
        QVERIFY(m_poker->Game() && m_poker->Game()->outcomes.size() == 10);
        // The hand column holds a combo box as the cell's widget rather than an item; the cast
        // takes that for granted.
        auto* hand = static_cast<QComboBox*>(lines->cellWidget(3, 0));
        // A deuces-wild hand chosen in a game without wild cards is refused with its own message.
        hand->setCurrentText("Five of a Kind");
        QTRY_COMPARE(m_poker->findChild<QLabel*>("linesMessage")->text(),
                     QString("Pay line 4: \"five-of-a-kind\" is a hand of deuces wild games, and this game has no "
                             "wild cards"));
    }

    // A schedule of its own is solved on a worker thread: Cancel stops it, an edit starts it again.
    void cancelStopsASolveAndAnEditStartsIt() {
        waitForSolve();
        editCell(3, 3, "10");  // a full house paying 10: no built-in machine
        // A schedule with no built-in solution has to be worked out, so the state passes through
        // kSolving.
        QTRY_COMPARE(m_poker->Solve().GetState(), MachineSolve::State::kSolving);
        // The answer comes through the event loop, which has not run since: it cannot have come.
        m_poker->findChild<QPushButton*>("cancel")->click();
        // Cancel drops the state to kNone at once, without waiting for the worker to end.
        QCOMPARE(m_poker->Solve().GetState(), MachineSolve::State::kNone);
        QCOMPARE(m_poker->findChild<QLabel*>("figures")->text(), QString("Stopped. Edit a line to solve again."));
        // Running() counts solves still going on worker threads; it falls to 0 only once the
        // cancelled worker has stopped, which may take a while.
        QTRY_COMPARE_WITH_TIMEOUT(m_poker->Solve().Running(), 0, kSolveTimeoutMs);
        // With no solved game there is nothing to add.
        QVERIFY(!m_poker->findChild<QPushButton*>("add")->isEnabled());
        // Back to the built-in pays: its kept solution, at once.
        editCell(3, 3, "9");
        waitForSolve();
        // Pays of 9 for the full house are the built-in machine's, so the dialog takes its kept
        // solution and the outcomes match that game's.
        QCOMPARE(m_poker->Game()->outcomes, BuiltIn("jacks-or-better-9-6").outcomes);
    }

    // Slots ----------------------------------------------------------------------------------

    void slotIsMadeAsItsTextMakesIt() {
        // A slot written as text; it is also the slot dialog's starting figures, as the checks
        // below show.
        const std::string text = "slot:return=96,sd=8,hit=25,max=5000";
        // Parsed and made by the same library calls the dialog stands beside; std::get throws if
        // either call refuses the figures.
        const sim::Game expected =
            std::get<sim::Game>(slot::MakeSlot(std::get<slot::SlotFigures>(slot::ParseSlotText(text))));
        QVERIFY(m_slot->Game() == expected);
        // The name field's placeholder shows the slot's text when no name is typed.
        QCOMPARE(m_slot->findChild<QLineEdit*>("name")->placeholderText(), QString::fromStdString(text));

        // Each entry is field=text, typed into the dialog's field of that name; name=steady
        // becomes the game's name.
        dravolin::test::EnterFields(m_slot.get(), {"return=92.5", "hit=30", "max=2000.5", "name=steady"});
        m_slot->findChild<QComboBox*>("volatility")->setCurrentIndex(3);  // high
        // A volatility rating chosen in the box takes the place of the sd figure, so the sd field
        // is disabled.
        QVERIFY(!m_slot->findChild<QLineEdit*>("sd")->isEnabled());
        // The figures the dialog now holds: return, the rating in place of an SD, hit and max.
        const slot::SlotFigures figures{92.5, slot::Volatility::kHigh, 30.0, 2000.5};
        sim::Game made = std::get<sim::Game>(slot::MakeSlot(figures));
        made.name = "steady";
        QVERIFY(m_slot->Game() == made);
        QVERIFY(m_slot->Machine() == (game::SlotMachine{"steady", figures}));
        QVERIFY(m_slot->findChild<QPushButton*>("add")->isEnabled());
        // section(':', 0, 1) keeps the text up to its second colon, so anything the label shows
        // after a further colon is left out of the comparison.
        QCOMPARE(m_slot->findChild<QLabel*>("made")->text().section(':', 0, 1),
                 QString("slot:return=92.5,volatility=high,hit=30,max=2000.5"));
    }

    void slotFigureRefusedAtItsField_data() {
        QTest::addColumn<QStringList>("fields");
        // The rating box's index: the very-high row sets 4, every other row keeps 0.
        QTest::addColumn<int>("volatility");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("message");
        QTest::newRow("return_out_of_range") << QStringList{"return=101"} << 0 << "returnMessage"
                                             << "Must be between 50 and 100";
        QTest::newRow("comma_decimal") << QStringList{"return=96,5"} << 0 << "returnMessage"
                                       << "Expected a plain decimal number such as 96.5, got '96,5'";
        QTest::newRow("empty_hit") << QStringList{"hit="} << 0 << "hitMessage"
                                   << "Expected a plain decimal number such as 96.5, got ''";
        QTest::newRow("max_three_decimals") << QStringList{"max=500.125"} << 0 << "maxMessage"
                                            << "Must have at most two decimals";
        // The SD bounds depend on the other figures, here left at the starting 96, 25 and 5000 of
        // the dialog's slot text.
        QTest::newRow("sd_beyond_the_family")
            << QStringList{"sd=60"} << 0 << "sdMessage"
            << "With return 96 %, hit 25 % and max 5000x, the SD must lie between 1.926 and 48.87";
        QTest::newRow("rating_beyond_the_family")
            << QStringList{"max=500"} << 4 << "volatilityMessage"
            << "Very-high stands for an SD of 24, but with return 96 %, hit 25 % and max 500x, the SD must lie "
               "between 1.926 and 15.51";
        // Two fields together: with hit at 5 the max of 4 is refused at the max field.
        QTest::newRow("max_too_small") << QStringList{"hit=5", "max=4"} << 0 << "maxMessage"
                                       << "With return 96 % and hit 5 %, the max must be at least 50.01x";
    }

    void slotFigureRefusedAtItsField() {
        QFETCH(QStringList, fields);
        QFETCH(int, volatility);
        QFETCH(QString, label);
        QFETCH(QString, message);
        // The fields are typed first and the rating chosen after, so a rating row's message
        // reflects the max already typed.
        dravolin::test::EnterFields(m_slot.get(), fields);
        m_slot->findChild<QComboBox*>("volatility")->setCurrentIndex(volatility);
        auto* shown = m_slot->findChild<QLabel*>(label);
        QVERIFY(shown != nullptr);
        QCOMPARE(shown->text(), message);
        QVERIFY(!shown->isHidden());
        // Every other label whose name ends in "Message" must stay hidden, so a refused figure
        // marks only its own field; QVERIFY2 names any label that shows.
        for (QLabel* other : m_slot->findChildren<QLabel*>()) {
            if (other != shown && other->objectName().endsWith("Message"))
                QVERIFY2(other->isHidden(), qPrintable(other->objectName()));
        }
        // A refused figure leaves no game and no way to add it.
        QVERIFY(!m_slot->Game());
        QVERIFY(!m_slot->findChild<QPushButton*>("add")->isEnabled());
    }
};

// QTEST_MAIN supplies main with the QApplication the dialogs need, and the .moc include is
// required because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(GameDialogsTest)
#include "GameDialogsTest.moc"
