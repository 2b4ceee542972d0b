#include "QtTestSupport.h"
#include "TestSupport.h"

#include "ui/SimulatorDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <string>

using dravolin::sim::SimParams;
using dravolin::sim::SimResults;
using dravolin::test::MessageBoxAnswerer;

namespace {

// The calculator with a pinned seed and its records in view.
class SeededDlg : public dravolin::ui::CSimulatorDlg {
public:
    using CSimulatorDlg::m_params;
    using CSimulatorDlg::m_results;

    SeededDlg() {
        SetSeedSource([] { return 20261216u; });
    }
};

// While it lives, Qt's default locale is German, as the C and C++ locales are with CommaLocale.
class GermanQtLocale {
public:
    GermanQtLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~GermanQtLocale() { QLocale::setDefault(m_previous); }
    GermanQtLocale(const GermanQtLocale&) = delete;
    GermanQtLocale& operator=(const GermanQtLocale&) = delete;

private:
    QLocale m_previous;
};

// What one session with the calculator showed and read.
struct Session {
    QStringList texts;     // name=text of every field, check box and the panel, by name
    QStringList messages;  // the message boxes' texts, in order
    SimParams params;
    SimResults results;
};

}  // namespace

class HostileLocaleDlgTest : public QObject {
    Q_OBJECT

private:
    // Opens a calculator, types `typed` (name=text) as a user would, starts a run and notes what
    // the window then shows. The window is made here, so that it takes the locale in force.
    void play(const QStringList& typed, Session& session) {
        SeededDlg dlg;
        QVERIFY(dlg.Create());
        QWidget* window = dlg.m_hWnd;
        QVERIFY(QTest::qWaitForWindowActive(window));
        dravolin::test::EnterFields(window, typed);
        {
            MessageBoxAnswerer answerer;
            QTest::keyClick(window->findChild<QPushButton*>("IDC_START"), Qt::Key_Space);
            for (const auto& seen : answerer.seen()) session.messages << seen.text;
        }
        for (const QLineEdit* edit : window->findChildren<QLineEdit*>()) {
            session.texts << edit->objectName() + "=" + edit->text();
        }
        for (const QCheckBox* box : window->findChildren<QCheckBox*>()) {
            session.texts << box->objectName() + "=" + (box->isChecked() ? "1" : "0");
        }
        session.texts << "IDC_REPORT=" + window->findChild<QLabel*>("IDC_REPORT")->text();
        session.texts.sort();
        session.params = dlg.m_params;
        session.results = dlg.m_results;
    }

private slots:
    void commaLocaleChangesNothing_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("defaults") << QStringList{"IDC_NUM_SIMULATIONS=2000"} << false;
        QTest::newRow("decimals_switch_and_sticky")
            << QStringList{"IDC_HOUSE_EDGE=1.35", "IDC_BONUS=150",           "IDC_STICKY=1",
                           "IDC_NEW_BET=2",       "IDC_ON_BALANCE=250",      "IDC_RANGE_START=150",
                           "IDC_RANGE_END=400",   "IDC_NUM_SIMULATIONS=2000"}
            << false;
        QTest::newRow("exponent_and_blanks")
            << QStringList{"IDC_HOUSE_EDGE= 2.5e-1 ", "IDC_HISTOGRAM_GAP=40", "IDC_NUM_SIMULATIONS=2000"} << false;
        // Balances and averages in the millions, where a locale would group digits.
        QTest::newRow("millions") << QStringList{"IDC_DEPOSIT=1000000",
                                                 "IDC_WR=3",
                                                 "IDC_BET=1000",
                                                 "IDC_HOUSE_EDGE=-0.5",
                                                 "IDC_HISTOGRAM_GAP=50000",
                                                 "IDC_RANGE_END=1000000",
                                                 "IDC_NUM_SIMULATIONS=2000"}
                                  << false;
        // A German reader would take this for 1.5; the calculator refuses it in any locale.
        QTest::newRow("comma_is_no_decimal_point") << QStringList{"IDC_HOUSE_EDGE=1,5"} << true;
    }

    // Under German in Qt, C and C++, the window reads the same texts into the same records, and a
    // run shows the same texts, byte for byte, as under "C".
    void commaLocaleChangesNothing() {
        QFETCH(QStringList, typed);
        QFETCH(bool, refused);
        Session expected;
        play(typed, expected);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(expected.messages.isEmpty(), !refused);

        Session hostile;
        {
            const GermanQtLocale german;
            const dravolin::test::CommaLocale comma;
            const testing::AssertionResult active = comma.Active();
            QVERIFY2(active, active.message());
            QVERIFY(QLocale().decimalPoint() == ",");
            play(typed, hostile);
        }
        if (QTest::currentTestFailed()) return;
        QCOMPARE(hostile.texts, expected.texts);
        QCOMPARE(hostile.messages, expected.messages);
        QVERIFY2(hostile.params == expected.params,
                 dravolin::test::BothRecords(hostile.params, expected.params).c_str());
        QVERIFY2(hostile.results == expected.results,
                 dravolin::test::BothRecords(hostile.results, expected.results).c_str());
    }
};

QTEST_MAIN(HostileLocaleDlgTest)
#include "HostileLocaleDlgTest.moc"
