/*
 * Drives a CSimulatorDlg window through Qt Test as a user would and checks what it shows, what it
 * reads, how it paints and how it runs. Before each test function or data row, init builds a
 * WatchedDlg with a fixed seed and waits for it to become active; cleanup destroys it afterwards.
 * WatchedDlg records every data exchange: which controls it touched and in what order, where the
 * focus was, and what the report panel showed after each write. Tests find controls by object
 * name. They compare the screen against the records through kBindings, and against EngineRun,
 * which runs the engine alone with the same inputs and seed.
 */
#include "QtTestSupport.h"

#include "engine/Engine.h"
#include "platform/DC.h"
#include "platform/DialogFont.h"
#include "platform/Shell.h"
#include "platform/TextLayout.h"
#include "sim/Clock.h"
#include "sim/Report.h"
#include "sim/RunRules.h"
#include "text/FieldText.h"
#include "ui/Resources.h"
#include "ui/SimulatorDlg.h"
#include "ui/resource.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

using namespace dravolin::platform;
using dravolin::sim::SimParams;
using dravolin::sim::SimResults;
using dravolin::test::MessageBoxAnswerer;
using dravolin::ui::CSimulatorDlg;

// Registers SimParams with Qt's meta-type system so that windowRunMatchesTheEngine_data can add it
// as a data column and fetch it with QFETCH.
Q_DECLARE_METATYPE(SimParams)

namespace {

// Every WatchedDlg built with pinnedSeed true returns this value from its seed source, and
// EngineRun is called with it too, so a window run and an engine run start from the same random
// sequence.
constexpr std::uint32_t kSeed = 20261216;

// A member of the records that a control is bound to; none for Start, which is bound to the
// button object.
using Member = std::variant<std::monostate, std::uint32_t SimParams::*, std::int32_t SimParams::*, double SimParams::*,
                            std::int32_t SimResults::*, double SimResults::*, std::string SimResults::*>;

// Every binding of the window, in exchange order, with what its control holds in three runs.
// Within a run no two fields hold the same value and one check box is on, so a control
// bound to another's member, or a check box to another box, shows.
struct Binding {
    // Object name of the widget, which findChild uses to locate it.
    const char* control;
    // Empty (monostate) only for IDC_START; MemberText and SetMember do nothing with an empty
    // member.
    Member member;
    // One text per run. IDC_START's `{}` leaves all three as null pointers, which the loops in
    // everyControlHasItsOwnMember check for and skip.
    std::array<const char*, 3> texts;
};

// The order here must match the dialog's own exchange order, because exchangeGoesInBindingOrder
// compares the traced control names with this list. In each run exactly one of the three check
// boxes is "1", so a box exchanged with the wrong member shows up as a wrong state.
const Binding kBindings[] = {
    {"IDC_START", {}, {}},
    {"IDC_AVERAGE_WINS", &SimResults::averageWin, {"-12.75", "3.5", "0.125"}},
    {"IDC_BET", &SimParams::bet, {"3", "4", "6"}},
    {"IDC_HISTOGRAM_GAP", &SimParams::histogramGap, {"40", "45", "55"}},
    {"IDC_NEW_BET", &SimParams::newBet, {"7", "-8", "9"}},
    {"IDC_ON_BALANCE", &SimParams::newBetBalance, {"450", "-460", "470"}},
    {"IDC_HOUSE_EDGE", &SimParams::houseEdge, {"1.35", "2.7", "0.25"}},
    {"IDC_P_WIN", &SimResults::winProbability, {"0.4932", "0.4865", "0.49875"}},
    {"IDC_BONUS", &SimParams::bonus, {"200", "210", "220"}},
    {"IDC_DEPOSIT", &SimParams::deposit, {"150", "160", "170"}},
    {"IDC_WR", &SimParams::wagerMultiple, {"35", "36", "37"}},
    {"IDC_RANGE_START", &SimParams::rangeStart, {"60", "65", "70"}},
    {"IDC_RANGE_END", &SimParams::rangeEnd, {"900", "910", "920"}},
    {"IDC_IN_RANGE", &SimResults::inRangePercent, {"19.42", "18.5", "17.25"}},
    {"IDC_NEW_BET_SETS", &SimResults::newBetPercent, {"8.5", "9.75", "1.5"}},
    {"IDC_WR_DEPOSIT", &SimParams::wagerOnDeposit, {"1", "0", "0"}},
    {"IDC_WR_BONUS", &SimParams::wagerOnBonus, {"0", "1", "0"}},
    {"IDC_STICKY", &SimParams::stickyBonus, {"0", "0", "1"}},
    {"IDC_NUM_SIMULATIONS", &SimParams::simulationCount, {"2500", "-3", "2600"}},
    {"IDC_ROUNDS", &SimResults::rounds, {"7000", "7100", "7200"}},
    {"IDC_REPORT", &SimResults::reportText, {"first report\n", "second report\n", "third report\n"}},
    {"IDC_LOST", &SimResults::lostPercent, {"49.47", "48.25", "47.5"}},
};

// Picks the record from the member pointer's class at compile time and returns a reference. This
// lets one visit lambda read or write members of either record.
template <typename T, typename Record>
T& At(T Record::*member, SimParams& params, SimResults& results) {
    if constexpr (std::is_same_v<Record, SimParams>) {
        return params.*member;
    } else {
        return results.*member;
    }
}

// A member as its field shows it: check states as 0 and 1.
QString MemberText(const Member& member, SimParams& params, SimResults& results) {
    using namespace dravolin::field_text;
    // Each alternative of Member has one matching branch. Numbers go through the same field_text
    // writer the field uses, so the result can be compared with a control's text character for
    // character.
    return std::visit(
        [&](auto m) -> QString {
            if constexpr (std::is_same_v<decltype(m), std::monostate>) {
                return {};
            } else {
                const auto& value = At(m, params, results);
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, double>) return QString::fromStdString(WriteNumber(value));
                if constexpr (std::is_same_v<T, std::uint32_t>) return QString::fromStdString(WriteUnsigned(value));
                if constexpr (std::is_same_v<T, std::int32_t>) return QString::fromStdString(WriteSigned(value));
                if constexpr (std::is_same_v<T, std::string>) return QString::fromStdString(value);
            }
        },
        member);
}

// Gives a member the value its field would read from `text`.
void SetMember(const Member& member, const QString& text, SimParams& params, SimResults& results) {
    using namespace dravolin::field_text;
    // The text is converted once, before the visit, and shared by every branch.
    const std::string s = text.toStdString();
    // The reader's result is unwrapped with value() without checking it first. Every text passed
    // here is therefore expected to be one its field accepts.
    std::visit(
        [&](auto m) {
            if constexpr (!std::is_same_v<decltype(m), std::monostate>) {
                auto& value = At(m, params, results);
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, double>) value = ReadNumber(s).value();
                if constexpr (std::is_same_v<T, std::uint32_t>) value = ReadUnsigned(s).value();
                if constexpr (std::is_same_v<T, std::int32_t>) value = ReadSigned(s).value();
                if constexpr (std::is_same_v<T, std::string>) value = s;
            }
        },
        member);
}

// The engine alone on `params` from `seed`: what a window run must show.
SimResults EngineRun(const SimParams& params, std::uint32_t seed) {
    // A fresh record, so nothing from an earlier run leaks into the expected results.
    SimResults results;
    dravolin::sim::PrepareRun(params, results);
    // Runs the simulations from `seed` on the prepared record; the third argument is passed empty.
    // BuildHistogramReport comes last, so the report is built from the finished results.
    dravolin::engine::RunSimulations(params, results, {}, seed);
    dravolin::sim::BuildHistogramReport(params, results);
    return results;
}

// The six results and the report as their fields show them, one "name=text" each.
QStringList ResultTexts(const SimResults& r) {
    using namespace dravolin::field_text;
    // Same order and same writers as shownResults, so the two lists can be compared element by
    // element with a single QCOMPARE.
    return {"IDC_P_WIN=" + QString::fromStdString(WriteNumber(r.winProbability)),
            "IDC_ROUNDS=" + QString::fromStdString(WriteSigned(r.rounds)),
            "IDC_AVERAGE_WINS=" + QString::fromStdString(WriteNumber(r.averageWin)),
            "IDC_LOST=" + QString::fromStdString(WriteNumber(r.lostPercent)),
            "IDC_IN_RANGE=" + QString::fromStdString(WriteNumber(r.inRangePercent)),
            "IDC_NEW_BET_SETS=" + QString::fromStdString(WriteNumber(r.newBetPercent)),
            "IDC_REPORT=" + QString::fromStdString(r.reportText)};
}

// Puts another clock in place of the system clock while it lives.
class StoppedClock {
public:
    // SetClock returns the clock it replaces; keeping that clock lets the destructor put it back.
    explicit StoppedClock(dravolin::sim::Clock clock) : m_previous(dravolin::sim::SetClock(clock)) {}
    // Restores the previous clock even when a failed QCOMPARE returns from the test early.
    ~StoppedClock() { dravolin::sim::SetClock(m_previous); }
    // Copying is deleted so that exactly one object restores the clock, exactly once.
    StoppedClock(const StoppedClock&) = delete;
    StoppedClock& operator=(const StoppedClock&) = delete;

private:
    dravolin::sim::Clock m_previous;
};

// The calculator with a pinned seed unless told otherwise, watched at every exchange.
class WatchedDlg : public CSimulatorDlg {
public:
    using CSimulatorDlg::m_fieldBrush;
    using CSimulatorDlg::m_outputBrush;
    using CSimulatorDlg::m_params;
    using CSimulatorDlg::m_reportBrush;
    using CSimulatorDlg::m_results;
    using CSimulatorDlg::m_startButton;
    using CSimulatorDlg::m_windowBrush;
    using CSimulatorDlg::OnCtlColor;

    // One write of all fields: the panel's text after it, and where the focus and the
    // selection were when it began.
    struct Write {
        // The IDC_REPORT label's text, read after the base exchange so that it holds what this
        // write put there.
        QString panel;
        // Object name of the focused widget when the write began; empty if nothing in the window
        // had focus.
        QString focus;
        // Filled only when the focused widget is a QLineEdit; otherwise stays empty.
        QString selected;
    };

    // With pinnedSeed false, the dialog keeps its own seed source; defaultSeedIsTheClock relies on
    // this.
    explicit WatchedDlg(bool pinnedSeed = true) {
        if (pinnedSeed) SetSeedSource([] { return kSeed; });
    }

    // One entry per write exchange, in order. init clears it after Create, so each test sees only
    // the writes it caused.
    std::vector<Write> writes;
    // Counted before the base call, so a read that fails partway still counts.
    int reads = 0;
    // Called with each new Write while the exchange is still running. During a run, this lets a
    // test act between progress refreshes without the event loop turning.
    std::function<void(const Write&)> afterWrite;
    // The controls each whole exchange went through, in order, by object name.
    std::vector<QStringList> exchanges;

protected:
    // Points the exchange's trace at a local vector. The base exchange fills it with the IDs of
    // the controls it handles, and those IDs are turned into names afterwards. The pointer is
    // valid only during this call.
    void DoDataExchange(CDataExchange* pDX) override {
        std::vector<int> trace;
        pDX->m_pTrace = &trace;
        if (pDX->m_bSaveAndValidate) {
            ++reads;
            CSimulatorDlg::DoDataExchange(pDX);
        } else {
            Write write;
            // Focus and selection are taken before the base call, because writing a field's text
            // can move the cursor and clear the selection.
            if (QWidget* focus = m_hWnd->focusWidget()) {
                write.focus = focus->objectName();
                if (auto* edit = qobject_cast<QLineEdit*>(focus)) write.selected = edit->selectedText();
            }
            CSimulatorDlg::DoDataExchange(pDX);
            write.panel = m_hWnd->findChild<QLabel*>("IDC_REPORT")->text();
            writes.push_back(write);
            if (afterWrite) afterWrite(writes.back());
        }
        QStringList names;
        // Converts the traced control IDs to object names so tests can compare them with
        // kBindings.
        for (const int id : trace) names << GetDlgItem(id)->m_hWnd->objectName();
        exchanges.push_back(names);
    }
};

// One line per refresh at 0, 100, 200 and so on, all below `count`. For example, 250 gives lines
// for 0, 100 and 200, 100 gives only the line for 0, and 0 or a negative count gives none.
QStringList ProgressLines(int count) {
    QStringList lines;
    for (int i = 0; i < count; i += 100) lines << QString("  %1 simulations of %2").arg(i).arg(count);
    return lines;
}

// Counts the paints of one widget and the panel text each one showed.
class PaintWatcher : public QObject {
public:
    // Qt removes an event filter when the filter object is destroyed, so a watcher on the stack
    // needs no cleanup.
    explicit PaintWatcher(QWidget* widget) { widget->installEventFilter(this); }
    QStringList texts;

protected:
    // Records an entry for every paint event. For a widget that is not a QLabel the entry is an
    // empty string, so `texts.size()` still counts its paints. Returning false lets the paint go
    // ahead.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* label = qobject_cast<QLabel*>(object);
            texts << (label != nullptr ? label->text() : QString());
        }
        return false;
    }
};

// Masks off the alpha byte so that pixels compare equal to qRgb values that have also been masked.
QRgb Pixel(const QImage& image, QPoint p) { return image.pixel(p) & 0xFFFFFF; }

}  // namespace

// Qt Test calls every private slot as a test. It calls init before, and cleanup after, each test
// function and each data row.
class SimulatorDlgTest : public QObject {
    Q_OBJECT

private:
    // Rebuilt for each test by init. A few tests reset it to build their own window.
    std::unique_ptr<WatchedDlg> m_dlg;

    // The dialog's top-level widget; every control is looked up beneath it.
    QWidget* window() const { return m_dlg->m_hWnd; }
    QLineEdit* edit(const char* name) const { return window()->findChild<QLineEdit*>(name); }
    QCheckBox* box(const char* name) const { return window()->findChild<QCheckBox*>(name); }
    QLabel* panel() const { return window()->findChild<QLabel*>("IDC_REPORT"); }
    QWidget* control(const QString& name) const { return window()->findChild<QWidget*>(name); }
    QString text(const char* name) const { return edit(name)->text(); }

    // Pressing Space on the focused-or-not button clicks it. The run happens inside this call, so
    // results can be read straight after it returns.
    void start() { QTest::keyClick(window()->findChild<QPushButton*>("IDC_START"), Qt::Key_Space); }

    // What a control shows: its text, or 1 or 0 for a check box.
    QString shown(const QString& name) const {
        // Check boxes read as "1" or "0" to match kBindings. Anything that is neither a box nor a
        // line edit is treated as the report label.
        QWidget* w = control(name);
        if (auto* box = qobject_cast<QCheckBox*>(w)) return box->isChecked() ? "1" : "0";
        if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
        return qobject_cast<QLabel*>(w)->text();
    }

    // Puts `text` into a control as the user would: typed over an input's text, a check box
    // clicked into that state. A result field or the panel takes no typing: it gets the text
    // as the window itself would set it.
    void enter(const QString& name, const QString& text) {
        // A box is clicked only when its state differs from the one wanted; any text other than
        // "1" means off. An editable field has its text selected and typed over. A read-only field
        // or the label gets SetWindowText, as the dialog itself would set it.
        QWidget* w = control(name);
        if (auto* box = qobject_cast<QCheckBox*>(w)) {
            if (box->isChecked() != (text == "1")) box->click();
        } else if (auto* edit = qobject_cast<QLineEdit*>(w); edit != nullptr && !edit->isReadOnly()) {
            edit->selectAll();
            QTest::keyClicks(edit, text);
        } else {
            CWnd::FromHandle(w)->SetWindowText(text.toStdString());
        }
    }

    void clearRecords() {
        // Resets both records to their construction values, which none of the kBindings texts
        // equal.
        m_dlg->m_params = SimParams{};
        m_dlg->m_results = SimResults{};
    }

    // The six results and the report as the window shows them, as ResultTexts gives them.
    QStringList shownResults() const {
        // Same names in the same order as ResultTexts, so the lists line up element by element.
        QStringList shownTexts;
        for (const char* name : {"IDC_P_WIN", "IDC_ROUNDS", "IDC_AVERAGE_WINS", "IDC_LOST", "IDC_IN_RANGE",
                                 "IDC_NEW_BET_SETS", "IDC_REPORT"}) {
            shownTexts << QString(name) + "=" + shown(name);
        }
        return shownTexts;
    }

private slots:
    // Waiting for activation makes the initial focus and selection testable. Only `writes` is
    // cleared: `exchanges` keeps the creation write, and exchangeGoesInBindingOrder depends on it.
    void init() {
        m_dlg = std::make_unique<WatchedDlg>();
        QVERIFY(m_dlg->Create());
        QVERIFY(QTest::qWaitForWindowActive(window()));
        m_dlg->writes.clear();
    }

    // Destroys the window after each test or row, so no state carries over from one to the next.
    void cleanup() { m_dlg.reset(); }

    // Each row is named after its control; the expected values are the dialog's texts right after
    // creation.
    void showsTheDefaults_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        const std::pair<const char*, const char*> rows[] = {
            {"IDC_DEPOSIT", "100"},
            {"IDC_BONUS", "100"},
            {"IDC_HOUSE_EDGE", "0.5"},
            {"IDC_WR", "30"},
            {"IDC_BET", "1"},
            {"IDC_NUM_SIMULATIONS", "10000"},
            {"IDC_HISTOGRAM_GAP", "25"},
            {"IDC_RANGE_START", "0"},
            {"IDC_RANGE_END", "100"},
            {"IDC_NEW_BET", "-1"},
            {"IDC_ON_BALANCE", "-1"},
            {"IDC_P_WIN", "0"},
            {"IDC_ROUNDS", "0"},
            {"IDC_AVERAGE_WINS", "0"},
            {"IDC_LOST", "0"},
            {"IDC_IN_RANGE", "0"},
            {"IDC_NEW_BET_SETS", "0"},
        };
        for (const auto& [name, shown] : rows) QTest::newRow(name) << QString(name) << QString(shown);
    }

    // Covers only line edits. The check boxes and the panel are checked in
    // startsWithBoxesPanelFocusAndSelection.
    void showsTheDefaults() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(window()->findChild<QLineEdit*>(name)->text(), shown);
    }

    // Both wager boxes start on and the sticky box off. Focus starts on the deposit field with its
    // whole text selected, so typing replaces it.
    void startsWithBoxesPanelFocusAndSelection() {
        QVERIFY(box("IDC_WR_BONUS")->isChecked());
        QVERIFY(box("IDC_WR_DEPOSIT")->isChecked());
        QVERIFY(!box("IDC_STICKY")->isChecked());
        QCOMPARE(panel()->text(), QString());
        QCOMPARE(window()->focusWidget(), edit("IDC_DEPOSIT"));
        QCOMPARE(edit("IDC_DEPOSIT")->selectedText(), QString("100"));
        QCOMPARE(window()->windowTitle(), QString("Dravolin 1.1   www.example.com"));
    }

    // With the Tahoma of fonts-wine: base units 7 x 16.
    void layoutFollowsTheTemplate_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("deposit") << "IDC_DEPOSIT" << QRect(383, 38, 70, 20);
        QTest::newRow("range_start") << "IDC_RANGE_START" << QRect(382, 384, 70, 20);
        QTest::newRow("report") << "IDC_REPORT" << QRect(12, 10, 224, 628);
        QTest::newRow("start") << "IDC_START" << QRect(247, 610, 217, 28);
        // 212 x 19 is also the size that iconAndLinkPicture expects from DrawLinkBitmap.
        QTest::newRow("link_takes_its_bitmap_size") << "IDC_LINK" << QRect(257, 644, 212, 19);
    }

    void layoutFollowsTheTemplate() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        // The client size is checked in every row, so a wrong window size fails even when a
        // control's own geometry is right.
        QCOMPARE(window()->size(), QSize(473, 678));
        QCOMPARE(control(name)->geometry(), geometry);
    }

    // Centred as the platform centres a dialog: the whole window, frame and all, in the
    // middle of the screen's free area. The offscreen platform draws a frame of its own.
    void opensWithItsFrameCentred() {
        // The check that frame and client sizes differ comes first. It ensures the test measures
        // the frame, not just the client area.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(window()->frameGeometry().size() != window()->size());
        const auto offCentre = [&] {
            const QRect frame = window()->frameGeometry();
            // Distance from the frame's centre to the free area's centre, in fractional pixels.
            // Odd widths and heights give halves.
            return QPointF(frame.x() + frame.width() / 2.0 - (area.x() + area.width() / 2.0),
                           frame.y() + frame.height() / 2.0 - (area.y() + area.height() / 2.0));
        };
        // Within half a pixel, from halving odd sizes.
        QTRY_VERIFY2(std::abs(offCentre().x()) <= 0.5 && std::abs(offCentre().y()) <= 0.5,
                     qPrintable(QString("%1, %2 off centre").arg(offCentre().x()).arg(offCentre().y())));
    }

    // Follows the focus chain from the deposit field around until it comes back to it. Only
    // tab-focusable widgets named IDC_ are kept, so labels and the link drop out.
    void tabOrderIsTemplateOrder() {
        QStringList order;
        QWidget* w = edit("IDC_DEPOSIT");
        do {
            if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->objectName().startsWith("IDC_")) order << w->objectName();
            w = w->nextInFocusChain();
        } while (w != edit("IDC_DEPOSIT"));
        QCOMPARE(order,
                 QStringList({"IDC_DEPOSIT", "IDC_BONUS", "IDC_STICKY", "IDC_HOUSE_EDGE", "IDC_WR", "IDC_WR_DEPOSIT",
                              "IDC_WR_BONUS", "IDC_BET", "IDC_NUM_SIMULATIONS", "IDC_HISTOGRAM_GAP", "IDC_RANGE_START",
                              "IDC_RANGE_END", "IDC_NEW_BET", "IDC_ON_BALANCE", "IDC_START"}));
    }

    // Covers both Enter keys, Enter in an input, on a check box, in a result field and on Start,
    // plus Space on Start. Every case must start exactly one run.
    void enterStartsARunAnywhere_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        QTest::newRow("enter_in_input_field") << "IDC_BET" << int(Qt::Key_Return);
        QTest::newRow("keypad_enter_in_input_field") << "IDC_HOUSE_EDGE" << int(Qt::Key_Enter);
        QTest::newRow("enter_on_check_box") << "IDC_STICKY" << int(Qt::Key_Return);
        QTest::newRow("enter_in_result_field") << "IDC_P_WIN" << int(Qt::Key_Return);
        QTest::newRow("enter_on_start") << "IDC_START" << int(Qt::Key_Return);
        QTest::newRow("space_on_start") << "IDC_START" << int(Qt::Key_Space);
    }

    // 100 simulations keep the run short. The expected 6000 rounds agrees with the default wager
    // multiple 30 times deposit plus bonus (100 + 100) over bet 1; the same arithmetic gives 3000
    // for bet 2 and 2000 for bet 3 elsewhere in this file.
    void enterStartsARunAnywhere() {
        QFETCH(QString, name);
        QFETCH(int, key);
        edit("IDC_NUM_SIMULATIONS")->setText("100");
        QWidget* target = control(name);
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(m_dlg->reads, 1);
        QCOMPARE(text("IDC_ROUNDS"), QString("6000"));
        // 39 line feeds is the size of a finished report; a progress line has none.
        QCOMPARE(panel()->text().count('\n'), 39);
        QVERIFY(!box("IDC_STICKY")->isChecked());  // Enter does not toggle a box
    }

    // A mouse click on Start must read once and finish a run, just as a key press does.
    void clickOnStartStartsARun() {
        edit("IDC_NUM_SIMULATIONS")->setText("100");
        QTest::mouseClick(control("IDC_START"), Qt::LeftButton);
        QCOMPARE(m_dlg->reads, 1);
        QCOMPARE(panel()->text().count('\n'), 39);
    }

    void escapeAndCloseEndAtOnceWithoutReading_data() {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("escape") << false;
        QTest::newRow("close_box") << true;
    }

    // Drops the shared window first, so only the modal one built here exists. The timer fires once
    // DoModal's loop is running. It puts texts that would fail to read into two inputs, then ends
    // the dialog. No read and no message box show that ending skips the exchange.
    void escapeAndCloseEndAtOnceWithoutReading() {
        QFETCH(bool, closeBox);
        m_dlg.reset();
        WatchedDlg dlg;
        MessageBoxAnswerer answerer;
        bool visibleBeforeEnd = false;
        QWidget* startWidget = nullptr;
        QTimer::singleShot(0, [&] {
            QWidget* w = dlg.m_hWnd;
            visibleBeforeEnd = w->isVisible();
            // Kept so that, after DoModal returns, the test can check the window map no longer
            // holds Start's widget.
            startWidget = w->findChild<QPushButton*>("IDC_START");
            w->findChild<QLineEdit*>("IDC_BET")->setText("x");
            w->findChild<QLineEdit*>("IDC_HOUSE_EDGE")->setText("abc");
            if (closeBox) {
                w->close();
            } else {
                QTest::keyClick(w->findChild<QLineEdit*>("IDC_BET"), Qt::Key_Escape);
            }
        });
        // Both Escape and the close box end the dialog with IDCANCEL.
        QCOMPARE(dlg.DoModal(), INT_PTR{IDCANCEL});
        QVERIFY(visibleBeforeEnd);
        QCOMPARE(dlg.reads, 0);
        QVERIFY(answerer.seen().empty());
        QCOMPARE(dlg.GetSafeHwnd(), nullptr);                       // the window is gone before DoModal returns
        QCOMPARE(CWnd::FromHandlePermanent(startWidget), nullptr);  // and Start let go of it
    }

    // Bad texts, what the box says, where the focus goes, and which fields keep their values.
    void readFailureStopsAtTheFirstBadEntry_data() {
        QTest::addColumn<QStringList>("typed");  // name=text, in this order
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("badText");
        QTest::addColumn<QStringList>("after");  // name=text shown after the run

        // The histogram gap, after bet in exchange order, is never read, so it shows its earlier
        // 25 again.
        QTest::newRow("letters_in_unsigned")
            << QStringList{"IDC_BET=x", "IDC_HISTOGRAM_GAP=50"} << "Please enter a positive integer."
            << "IDC_BET"
            << "x" << QStringList{"IDC_BET=1", "IDC_HISTOGRAM_GAP=25"};
        // Deposit comes before bet on screen but after it in kBindings (index 9 against 2). So bet
        // is the field that fails, and deposit shows 100 again.
        QTest::newRow("exchange_order_not_screen_order")
            << QStringList{"IDC_DEPOSIT=abc", "IDC_BET=x"} << "Please enter a positive integer."
            << "IDC_BET"
            << "x" << QStringList{"IDC_DEPOSIT=100", "IDC_BET=1"};
        // Bet comes before house edge in exchange order, so its 2 is read: rounds show 3000
        // against 6000 before. Bonus comes after the failure, so it shows 100 again.
        QTest::newRow("entries_before_the_failure_are_read")
            << QStringList{"IDC_BET=2", "IDC_BONUS=300", "IDC_HOUSE_EDGE=1.5x"} << "Please enter a number."
            << "IDC_HOUSE_EDGE"
            << "1.5x" << QStringList{"IDC_BET=2", "IDC_ROUNDS=3000", "IDC_BONUS=100", "IDC_HOUSE_EDGE=0.5"};
        QTest::newRow("fraction_in_signed")
            << QStringList{"IDC_NEW_BET=1.5", "IDC_ON_BALANCE=7"} << "Please enter an integer."
            << "IDC_NEW_BET"
            << "1.5" << QStringList{"IDC_NEW_BET=-1", "IDC_ON_BALANCE=-1"};
        // Leading blanks do not hide the minus sign. The simulation count, later in order, shows
        // the 100 from the first run.
        QTest::newRow("minus_in_unsigned_after_blanks")
            << QStringList{"IDC_RANGE_END=  -5", "IDC_NUM_SIMULATIONS=150"} << "Please enter a positive integer."
            << "IDC_RANGE_END"
            << "  -5" << QStringList{"IDC_RANGE_END=100", "IDC_NUM_SIMULATIONS=100"};
        // A blank count fails as an integer read, with the signed-field message.
        QTest::newRow("blank_count") << QStringList{"IDC_NUM_SIMULATIONS= "} << "Please enter an integer."
                                     << "IDC_NUM_SIMULATIONS"
                                     << " " << QStringList{"IDC_NUM_SIMULATIONS=100"};
    }

    // The first run puts known values everywhere. Clearing `writes` after it means `front()` is
    // the write that follows the failed read.
    void readFailureStopsAtTheFirstBadEntry() {
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(QString, failing);
        QFETCH(QString, badText);
        QFETCH(QStringList, after);
        // A first run with 100 simulations, so the bad texts meet known values.
        edit("IDC_NUM_SIMULATIONS")->setText("100");
        start();
        m_dlg->writes.clear();

        for (const QString& entry : typed) {
            const QStringList parts = entry.split('=');
            window()->findChild<QLineEdit*>(parts[0])->setText(parts[1]);
        }
        MessageBoxAnswerer answerer;
        start();

        // Exactly one box: the read stops at the first bad entry rather than reporting each one.
        QCOMPARE(answerer.seen().size(), std::size_t{1});
        const auto& seen = answerer.seen().front();
        QCOMPARE(seen.text, message);
        QCOMPARE(seen.title, QString("ui_tests"));  // the program file's name
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QCOMPARE(seen.buttonCount, 1);
        QCOMPARE(seen.parent.data(), window());
        QCOMPARE(seen.modality, Qt::WindowModal);

        // After the box and before the run writes the fields: the failing field, all selected.
        QVERIFY(!m_dlg->writes.empty());
        QCOMPARE(m_dlg->writes.front().focus, failing);
        QCOMPARE(m_dlg->writes.front().selected, badText);
        QCOMPARE(window()->focusWidget()->objectName(), failing);

        for (const QString& entry : after) {
            const QStringList parts = entry.split('=');
            QCOMPARE(window()->findChild<QLineEdit*>(parts[0])->text(), parts[1]);
        }
    }

    // One row per binding, named after its control and carrying its index into kBindings.
    void everyControlHasItsOwnMember_data() {
        QTest::addColumn<int>("binding");
        for (int i = 0; i < int(std::size(kBindings)); ++i) QTest::newRow(kBindings[i].control) << i;
    }

    // Each control is exchanged with its own member, both ways. Each way starts from the
    // construction values, which none of the texts is, so a field left out shows too.
    void everyControlHasItsOwnMember() {
        // The Start row checks only that the dialog's button object is attached to the IDC_START
        // widget.
        QFETCH(int, binding);
        const Binding& b = kBindings[binding];
        if (std::holds_alternative<std::monostate>(b.member)) {
            QCOMPARE(m_dlg->m_startButton.GetSafeHwnd(), control(b.control));
            return;
        }
        SimParams& params = m_dlg->m_params;
        SimResults& results = m_dlg->m_results;
        for (std::size_t run = 0; run < b.texts.size(); ++run) {
            clearRecords();
            // Shows the construction values before the members are set, so the following write
            // must change each field itself.
            m_dlg->UpdateData(FALSE);
            for (const Binding& other : kBindings) {
                if (other.texts[run] != nullptr) SetMember(other.member, other.texts[run], params, results);
            }
            // Writes all members at once. A control bound to a neighbour's member would show that
            // neighbour's distinct text.
            m_dlg->UpdateData(FALSE);
            QCOMPARE(shown(b.control), QString(b.texts[run]));

            clearRecords();
            m_dlg->UpdateData(FALSE);
            for (const Binding& other : kBindings) {
                if (other.texts[run] != nullptr) enter(other.control, other.texts[run]);
            }
            // The read must succeed. Result fields and the panel are read too, so their members
            // must come back from their texts.
            QVERIFY(m_dlg->UpdateData(TRUE));
            QCOMPARE(MemberText(b.member, params, results), QString(b.texts[run]));
        }
    }

    // Order is behaviour: a failed read keeps the failing field and every later one.
    void exchangeGoesInBindingOrder() {
        // The first traced exchange is the one made at creation, the only one that also covers
        // Start. After it, a read and then a write must each cover all the other controls in
        // kBindings order.
        QStringList order;
        for (const Binding& b : kBindings) order << b.control;
        QCOMPARE(m_dlg->exchanges.front(), order);  // the first write, which attaches Start
        order.removeFirst();                        // from then on Start is passed by
        m_dlg->exchanges.clear();
        QVERIFY(m_dlg->UpdateData(TRUE));
        m_dlg->UpdateData(FALSE);
        QCOMPARE(m_dlg->exchanges, (std::vector<QStringList>{order, order}));
    }

    // Counts at, just below and just above the refresh step, a large one, zero and a negative one.
    void progressRefreshesEveryHundred_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("one") << 1;
        QTest::newRow("hundred") << 100;
        QTest::newRow("hundred_and_one") << 101;
        QTest::newRow("ten_thousand") << 10000;
        QTest::newRow("none") << 0;
        QTest::newRow("negative") << -5;
    }

    // Focus on the sticky box keeps it away from every line edit during the run. The short wait
    // lets pending paints finish, so the watchers count only paints caused by the run.
    void progressRefreshesEveryHundred() {
        QFETCH(int, count);
        edit("IDC_WR")->setText("1");  // 200 rounds: a quick run
        edit("IDC_NUM_SIMULATIONS")->setText(QString::number(count));
        box("IDC_STICKY")->setFocus();
        QTest::qWait(20);  // let everything paint first

        PaintWatcher panelPaints(panel());
        PaintWatcher bonusPaints(edit("IDC_BONUS"));
        start();

        QStringList written;
        for (const auto& write : m_dlg->writes) written << write.panel;
        const QStringList progress = ProgressLines(count);
        // One write before the run, one per progress line, and the final one. For example, 101
        // simulations gives refreshes at 0 and 100, so four writes; 0 or -5 gives two.
        QCOMPARE(written.size(), progress.size() + 2);
        QCOMPARE(written.front(), QString());  // the prepared write keeps the previous text
        QCOMPARE(written.mid(1, progress.size()), progress);
        QCOMPARE(written.back().count('\n'), 39);

        // Painted during the run, with no event handled: the first refresh and the last.
        if (!progress.isEmpty()) {
            // These paints happen while the run blocks the event loop, so the panel must repaint
            // itself at each refresh.
            QVERIFY(panelPaints.texts.contains(progress.front()));
            QVERIFY(panelPaints.texts.contains(progress.back()));
        }
        // The bonus text never changes during the run, so it must never be set and never
        // repainted.
        QCOMPARE(bonusPaints.texts.size(), 0);  // unchanged texts are not set, so not painted
    }

    // With the pinned seed, 200 default simulations give these exact texts. The panel's first
    // seven characters are a right-aligned first bucket value.
    void runResultsAreShownAtTheEnd() {
        edit("IDC_NUM_SIMULATIONS")->setText("200");
        start();
        QCOMPARE(text("IDC_P_WIN"), QString("0.4975"));
        QCOMPARE(text("IDC_ROUNDS"), QString("6000"));
        QVERIFY(!text("IDC_AVERAGE_WINS").isEmpty());
        QCOMPARE(panel()->text().left(7), QString("      1"));
        // The same seed and fields give the same window.
        const QString first = panel()->text();
        const QString averageWin = text("IDC_AVERAGE_WINS");
        // The seed source returns kSeed again, so a second run with the same fields must produce
        // the same panel and average.
        start();
        QCOMPARE(panel()->text(), first);
        QCOMPARE(text("IDC_AVERAGE_WINS"), averageWin);
    }

    // Each row's typed list and its SimParams must describe the same inputs, field by field. The
    // engine runs on the struct, while the window gets only the typed texts.
    void windowRunMatchesTheEngine_data() {
        QTest::addColumn<QStringList>("typed");  // name=text, in this order
        QTest::addColumn<SimParams>("params");
        QTest::newRow("defaults") << QStringList{} << dravolin::sim::kDialogDefaults;

        SimParams sticky = dravolin::sim::kDialogDefaults;
        sticky.deposit = 150;
        sticky.bonus = 200;
        sticky.stickyBonus = 1;
        sticky.houseEdge = 1.35;
        sticky.wagerMultiple = 35;
        sticky.wagerOnDeposit = 0;
        sticky.bet = 2;
        sticky.simulationCount = 2000;
        sticky.histogramGap = 50;
        sticky.rangeStart = 100;
        sticky.rangeEnd = 400;
        sticky.newBet = 5;
        sticky.newBetBalance = 300;
        // Every input off its default; the switch happens and the range is hit.
        QTest::newRow("sticky_switch_range") << QStringList{"IDC_DEPOSIT=150",
                                                            "IDC_BONUS=200",
                                                            "IDC_STICKY=1",
                                                            "IDC_HOUSE_EDGE=1.35",
                                                            "IDC_WR=35",
                                                            "IDC_WR_DEPOSIT=0",
                                                            "IDC_BET=2",
                                                            "IDC_NUM_SIMULATIONS=2000",
                                                            "IDC_HISTOGRAM_GAP=50",
                                                            "IDC_RANGE_START=100",
                                                            "IDC_RANGE_END=400",
                                                            "IDC_NEW_BET=5",
                                                            "IDC_ON_BALANCE=300"}
                                             << sticky;
    }

    // What the window shows after a run is what the engine makes of the same inputs and seed.
    void windowRunMatchesTheEngine() {
        QFETCH(QStringList, typed);
        QFETCH(SimParams, params);
        // section(…, 1) keeps everything after the first '=', so a text that contained '=' would
        // reach the field whole.
        for (const QString& entry : typed) enter(entry.section('=', 0, 0), entry.section('=', 1));
        start();
        const SimResults engine = EngineRun(params, kSeed);
        QCOMPARE(shownResults(), ResultTexts(engine));
    }

    // Unless it is replaced, the seed is the clock's: whole seconds since 1970, modulo 2^32.
    void defaultSeedIsTheClock() {
        // One whole 2^32 above 1765432100. The expected seed is that remainder, which shows the
        // seconds are reduced modulo 2^32 rather than clamped.
        constexpr std::int64_t kSeconds = (std::int64_t{1} << 32) + 1765432100;  // past 2106
        // The unary plus turns the captureless lambda into a plain function pointer for SetClock.
        // The clock is restored when `clock` goes out of scope at the end of the test.
        const StoppedClock clock(+[] { return kSeconds; });
        m_dlg.reset();
        // Rebuilt without the pinned seed, so the run takes its seed from the stopped clock.
        m_dlg = std::make_unique<WatchedDlg>(false);
        QVERIFY(m_dlg->Create());
        QVERIFY(QTest::qWaitForWindowActive(window()));
        enter("IDC_NUM_SIMULATIONS", "200");
        start();
        SimParams params = dravolin::sim::kDialogDefaults;
        params.simulationCount = 200;
        QCOMPARE(shownResults(), ResultTexts(EngineRun(params, 1765432100)));
    }

    // The panel was sized for 39 lines of 16 pixels, with tab stops every 48 pixels: the
    // widest report line, a bucket of 100.000%, must not wrap.
    void reportFitsThePanel() {
        // A deposit of 10, no bonus and both wager boxes clicked off (both start on) make a report
        // with a 100.000% bucket, the widest line.
        edit("IDC_NUM_SIMULATIONS")->setText("100");
        edit("IDC_DEPOSIT")->setText("10");
        edit("IDC_BONUS")->setText("0");
        box("IDC_WR_BONUS")->click();
        box("IDC_WR_DEPOSIT")->click();
        start();
        QVERIFY(panel()->text().contains("100.000%"));
        const TextMeasure measure = MakeTextMeasure(panel()->font());
        QCOMPARE(measure.lineHeight, 16);
        const int clientWidth = panel()->width() - 2;  // inside the sunken edge
        // Lays the text out with the panel's own flags at its client width. 40 lines means none of
        // the 39 report lines wrapped.
        const TextLayout layout =
            LayoutText(panel()->text().toStdString(), clientWidth, DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS, measure);
        QCOMPARE(layout.lineWidths.size(), std::size_t{40});  // 39 and the empty one after the last line feed
        // All 39 lines must also fit the client height, 2 pixels less than the widget for the
        // sunken edge.
        QVERIFY(39 * measure.lineHeight <= panel()->height() - 2);
    }

    void unchangedTextIsLeftAlone() {
        edit("IDC_NUM_SIMULATIONS")->setText("100");
        // The cursor is placed mid-text. If the write set the bonus text again, the cursor would
        // move to the end.
        edit("IDC_BONUS")->setCursorPosition(1);
        // "030" reads as 30 and is written back as "30", so a text that reads to the same number
        // is still rewritten when its written form differs.
        edit("IDC_WR")->setText("030");
        start();
        QCOMPARE(edit("IDC_BONUS")->cursorPosition(), 1);  // a set text puts the cursor at the end
        QCOMPARE(text("IDC_WR"), QString("30"));           // a changed text is rewritten
    }

    void checkFieldOutsideZeroToTwoIsResetOnWrite() {
        // 5 turns the box off and resets the member to 0, while 2 leaves the box checked and the
        // member unchanged.
        m_dlg->m_params.stickyBonus = 5;
        m_dlg->m_params.wagerOnBonus = 2;
        m_dlg->UpdateData(FALSE);
        QVERIFY(!box("IDC_STICKY")->isChecked());
        QCOMPARE(m_dlg->m_params.stickyBonus, 0);
        QVERIFY(box("IDC_WR_BONUS")->isChecked());
        QCOMPARE(m_dlg->m_params.wagerOnBonus, 2);
    }

    // A run of 0 simulations leaves not-a-number in three results; they must not block
    // every later read.
    void resultsThatDoNotReadBackAreKept() {
        // With 0 simulations, the three percentages are divided by nothing and show "nan".
        edit("IDC_NUM_SIMULATIONS")->setText("0");
        start();
        QCOMPARE(text("IDC_IN_RANGE"), QString("nan"));
        QCOMPARE(text("IDC_LOST"), QString("nan"));
        QCOMPARE(text("IDC_NEW_BET_SETS"), QString("nan"));

        // The second run reads the result fields while they show "nan". It must still read the new
        // count and the clicked box without any message.
        MessageBoxAnswerer answerer;
        edit("IDC_NUM_SIMULATIONS")->setText("200");
        box("IDC_STICKY")->click();
        start();
        QVERIFY(answerer.seen().empty());
        QCOMPARE(m_dlg->m_params.simulationCount, 200);
        QCOMPARE(m_dlg->m_params.stickyBonus, 1);
        QVERIFY(box("IDC_STICKY")->isChecked());
        QVERIFY(text("IDC_IN_RANGE") != "nan");
        QVERIFY(!panel()->text().contains("nan"));

        // Inputs keep every rule.
        edit("IDC_NUM_SIMULATIONS")->setText("0");
        start();
        edit("IDC_NUM_SIMULATIONS")->setText("x");
        start();
        QCOMPARE(answerer.seen().size(), std::size_t{1});
        QCOMPARE(answerer.seen().front().text, QString("Please enter an integer."));
    }

    // Keys, a second Start and Escape that arrive during a run wait until it ends, then
    // are handled in the order they came.
    void inputDuringARunIsHandledAfterwardsInOrder() {
        // 300 simulations give refreshes at 0, 100 and 200. The posted keys go in at the first
        // refresh and must wait for the run's end.
        edit("IDC_NUM_SIMULATIONS")->setText("300");
        QLineEdit* bet = edit("IDC_BET");
        bet->setFocus();
        bet->selectAll();
        bool posted = false;
        QString betWhenTheRunEnded;
        int readsWhenTheRunEnded = 0;
        // On the first progress write, posts press and release pairs for 3, Return and Escape to
        // the bet field. The run does not handle events, so they stay queued. On the first
        // finished report (39 line feeds), records the bet text and read count;
        // `readsWhenTheRunEnded` guards this so the second run's report is ignored.
        m_dlg->afterWrite = [&](const WatchedDlg::Write& write) {
            if (!posted && write.panel.startsWith("  0 simulations")) {
                posted = true;
                for (const Qt::Key key : {Qt::Key_3, Qt::Key_Return, Qt::Key_Escape}) {
                    const QString keyText = key == Qt::Key_3 ? "3" : QString();
                    QCoreApplication::postEvent(bet, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, keyText));
                    QCoreApplication::postEvent(bet, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, keyText));
                }
            } else if (posted && readsWhenTheRunEnded == 0 && write.panel.count('\n') == 39) {
                betWhenTheRunEnded = bet->text();
                readsWhenTheRunEnded = m_dlg->reads;
            }
        };
        start();
        // Still "1" with one read: nothing queued was handled during the run.
        QCOMPARE(betWhenTheRunEnded, QString("1"));
        QCOMPARE(readsWhenTheRunEnded, 1);

        // Once the queue drains: 3 replaces the selected bet, Return starts a second run that
        // reads it (2000 rounds for bet 3), and Escape closes the window.
        QTRY_VERIFY(!window()->isVisible());
        QCOMPARE(m_dlg->reads, 2);
        QCOMPARE(bet->text(), QString("3"));
        QCOMPARE(m_dlg->m_params.bet, 3u);
        QCOMPARE(text("IDC_ROUNDS"), QString("2000"));
    }

    void paintsInItsColours_data() {
        QTest::addColumn<QString>("name");  // empty: the dialog itself
        QTest::addColumn<QPoint>("at");     // negative: from the right or bottom edge
        QTest::addColumn<QColor>("colour");
        // Window ground orange, white inputs, grey result fields and panel, and a darker orange
        // button face.
        const QColor orange(255, 165, 74), white(255, 255, 255), grey(232, 232, 232);
        QTest::newRow("window_ground") << "" << QPoint(3, 3) << orange;
        // Negative coordinates count from the right or bottom edge. On a 70-pixel-wide field, -3
        // gives x = 67.
        QTest::newRow("input_inside") << "IDC_BET" << QPoint(-3, 10) << white;
        QTest::newRow("input_border") << "IDC_BET" << QPoint(0, 10) << QColor(0, 0, 0);
        QTest::newRow("result_inside") << "IDC_P_WIN" << QPoint(-3, 10) << grey;
        QTest::newRow("panel_inside") << "IDC_REPORT" << QPoint(-5, -5) << grey;
        QTest::newRow("panel_sunken_edge") << "IDC_REPORT" << QPoint(5, 0) << QColor(160, 160, 160);
        QTest::newRow("button_face") << "IDC_START" << QPoint(3, 3) << QColor(236, 106, 19);
        QTest::newRow("check_box_ground") << "IDC_STICKY" << QPoint(-1, 1) << orange;
        QTest::newRow("label_ground") << "IDC_MORE_INFO" << QPoint(-6, 0) << orange;
        QTest::newRow("link_ground") << "IDC_LINK" << QPoint(-1, 0) << orange;
    }

    void paintsInItsColours() {
        QFETCH(QString, name);
        QFETCH(QPoint, at);
        QFETCH(QColor, colour);
        // Grabs the whole window once, so each control's point is mapped into window coordinates
        // before reading it.
        const QImage image = window()->grab().toImage();
        QWidget* target = name.isEmpty() ? window() : control(name);
        QPoint p(at.x() < 0 ? target->width() + at.x() : at.x(), at.y() < 0 ? target->height() + at.y() : at.y());
        if (target != window()) p = target->mapTo(window(), p);
        QCOMPARE(QColor(Pixel(image, p)), colour);
    }

    void startButtonLooksTheSamePressedOrFocused() {
        // The grabbed image must not change when the button is pressed or focused.
        auto* start = window()->findChild<QPushButton*>("IDC_START");
        const QImage normal = start->grab().toImage();
        start->setDown(true);
        QCOMPARE(start->grab().toImage(), normal);
        start->setDown(false);
        start->setFocus();
        QCOMPARE(start->grab().toImage(), normal);

        // The caption is read at every drawing.
        start->setText("Go");
        // After a new caption the image must differ, which shows the caption is drawn from the
        // current text. The corner still shows the face colour.
        const QImage renamed = start->grab().toImage();
        QVERIFY(renamed != normal);
        QCOMPARE(QColor(Pixel(renamed, {2, 2})), QColor(236, 106, 19));
    }

    // The colour rule for each control and kind of request. Static kinds keep the system's
    // text colour, which the palette here makes recognisable.
    void ctlColorFollowsTheRules_data() {
        // For each control and request kind: which of the dialog's brushes comes back, and whether
        // the text colour is set to black or left at the palette's text colour.
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("kind");
        QTest::addColumn<QString>("brush");
        QTest::addColumn<bool>("blackText");
        QTest::newRow("input_field") << "IDC_BET" << uint(CTLCOLOR_EDIT) << "field" << true;
        QTest::newRow("disabled_input_asks_as_static") << "IDC_BET" << uint(CTLCOLOR_STATIC) << "window" << false;
        QTest::newRow("result_field") << "IDC_P_WIN" << uint(CTLCOLOR_STATIC) << "output" << false;
        QTest::newRow("report_panel") << "IDC_REPORT" << uint(CTLCOLOR_STATIC) << "report" << false;
        QTest::newRow("label") << "IDC_MORE_INFO" << uint(CTLCOLOR_STATIC) << "window" << false;
        QTest::newRow("check_box") << "IDC_STICKY" << uint(CTLCOLOR_STATIC) << "window" << false;
        QTest::newRow("picture") << "IDC_LINK" << uint(CTLCOLOR_STATIC) << "window" << false;
        QTest::newRow("start_button") << "IDC_START" << uint(CTLCOLOR_BTN) << "field" << true;
    }

    void ctlColorFollowsTheRules() {
        QFETCH(QString, name);
        QFETCH(uint, kind);
        QFETCH(QString, brush);
        QFETCH(bool, blackText);
        // A distinctive palette text colour, (10, 20, 30), makes kinds that keep the system colour
        // easy to tell from black.
        QPalette palette = window()->palette();
        palette.setColor(QPalette::WindowText, QColor(10, 20, 30));
        window()->setPalette(palette);

        CDC dc;
        // A start colour equal to neither expected value, so a text colour that was never set
        // fails the check.
        dc.SetTextColor(RGB(1, 2, 3));
        // Calls the handler directly, with no painting involved.
        const HBRUSH result = m_dlg->OnCtlColor(&dc, CWnd::FromHandle(control(name)), kind);
        const std::map<QString, HBRUSH> brushes = {{"field", m_dlg->m_fieldBrush},
                                                   {"output", m_dlg->m_outputBrush},
                                                   {"report", m_dlg->m_reportBrush},
                                                   {"window", m_dlg->m_windowBrush}};
        QCOMPARE(result, brushes.at(brush));
        QCOMPARE(dc.GetTextColor(), blackText ? RGB(0, 0, 0) : RGB(10, 20, 30));
        QCOMPARE(dc.GetBkMode(), TRANSPARENT);
    }

    // Two requests must return the same handle, so the brush is made once. Result fields and the
    // report share a grey but use separate brush objects.
    void brushesAreMadeOnceAndGreysAreSeparate() {
        CDC dc;
        CWnd* result = CWnd::FromHandle(control("IDC_P_WIN"));
        const HBRUSH first = m_dlg->OnCtlColor(&dc, result, CTLCOLOR_STATIC);
        QCOMPARE(m_dlg->OnCtlColor(&dc, result, CTLCOLOR_STATIC), first);
        QVERIFY(HBRUSH(m_dlg->m_outputBrush) != HBRUSH(m_dlg->m_reportBrush));
        QCOMPARE(HBRUSH(m_dlg->m_outputBrush)->color, HBRUSH(m_dlg->m_reportBrush)->color);
        QCOMPARE(HBRUSH(m_dlg->m_windowBrush)->color, RGB(255, 165, 74));
    }

    // The clip box (5, 6, 10, 4) covers x 5 to 14 and y 6 to 9. The checks hit two inside corners
    // and the first pixel past the right, bottom and left edges.
    void eraseFillsExactlyTheClipBox() {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            QPainter painter(&image);
            CDC dc(&painter, QRect(5, 6, 10, 4), window()->font());
            QVERIFY(dravolin::platform::WindowMessages::EraseBkgnd(*m_dlg, &dc));
        }
        QCOMPARE(QColor(Pixel(image, {5, 6})), QColor(255, 165, 74));
        QCOMPARE(QColor(Pixel(image, {14, 9})), QColor(255, 165, 74));
        QCOMPARE(QColor(Pixel(image, {15, 9})), QColor(Qt::black));
        QCOMPARE(QColor(Pixel(image, {14, 10})), QColor(Qt::black));
        QCOMPARE(QColor(Pixel(image, {4, 6})), QColor(Qt::black));
    }

    void linkOpensTheAddressOncePerClick() {
        QList<QUrl> opened;
        const UrlOpener previous = SetUrlOpener([&](const QUrl& url) {
            opened << url;
            return false;  // a failure shows nothing
        });
        MessageBoxAnswerer answerer;
        QWidget* link = control("IDC_LINK");
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(opened, QList<QUrl>{QUrl("https://www.example.com")});
        // A double click is a click and then a double-click, which does nothing.
        QTest::mouseClick(link, Qt::LeftButton);
        // Together with the click above, the double click must add exactly one more open, for two
        // in all; a right click adds none.
        QTest::mouseDClick(link, Qt::LeftButton);
        QCOMPARE(opened.size(), 2);
        QTest::mouseClick(link, Qt::RightButton);
        QCOMPARE(opened.size(), 2);
        QVERIFY(answerer.seen().empty());
        // Puts back the opener that was in place before, for later tests.
        SetUrlOpener(previous);
    }

    void iconAndLinkPicture() {
        // A 32 x 32 opaque icon drawn in exactly two colours, white and a dark blue, with white at
        // (16, 6).
        const QImage icon = dravolin::ui::DrawMainFrameIcon();
        QCOMPARE(icon.size(), QSize(32, 32));
        QVERIFY(!icon.hasAlphaChannel());
        QSet<QRgb> iconColours;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) iconColours.insert(Pixel(icon, {x, y}));
        }
        QCOMPARE(iconColours, (QSet<QRgb>{qRgb(1, 44, 97) & 0xFFFFFF, qRgb(255, 255, 255) & 0xFFFFFF}));
        QCOMPARE(QColor(Pixel(icon, {16, 6})), QColor(Qt::white));  // the top bar
        QVERIFY(!window()->windowIcon().isNull());

        // The link bitmap uses only the window's orange and pure blue, so its ground matches the
        // dialog around it.
        const QImage link = dravolin::ui::DrawLinkBitmap();
        QCOMPARE(link.size(), QSize(212, 19));
        QSet<QRgb> linkColours;
        int longestBlueRun = 0;
        for (int y = 0; y < link.height(); ++y) {
            // The run counter restarts on each row, so only a horizontal stretch of blue within
            // one row counts.
            int run = 0;
            for (int x = 0; x < link.width(); ++x) {
                linkColours.insert(Pixel(link, {x, y}));
                run = Pixel(link, {x, y}) == (qRgb(0, 0, 255) & 0xFFFFFF) ? run + 1 : 0;
                longestBlueRun = std::max(longestBlueRun, run);
            }
        }
        QCOMPARE(linkColours, (QSet<QRgb>{qRgb(255, 165, 74) & 0xFFFFFF, qRgb(0, 0, 255) & 0xFFFFFF}));
        QVERIFY(longestBlueRun > 60);  // the underline
    }
};

// Creates the application object and runs every test slot. The moc include is needed because this
// .cpp file declares a Q_OBJECT class.
QTEST_MAIN(SimulatorDlgTest)
#include "SimulatorDlgTest.moc"
