#include "QtTestSupport.h"

#include "app/SimulatorApp.h"
#include "platform/Shell.h"
#include "ui/SimulatorDlg.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace dravolin::platform;
using dravolin::app::theApp;
using dravolin::test::MessageBoxAnswerer;

class SimulatorAppTest : public QObject {
    Q_OBJECT

private slots:
    void theAppIsTheCurrentApplication() { QCOMPARE(AfxGetApp(), &theApp); }

    // Runs the calculator modally as the main window, and lets go of it afterwards.
    void initInstanceRunsTheDialogModally() {
        bool mainIsTheCalculator = false;
        QSize size;
        bool modal = false;
        QTimer::singleShot(0, [&] {
            CWnd* main = AfxGetMainWnd();
            mainIsTheCalculator = dynamic_cast<dravolin::ui::CSimulatorDlg*>(main) != nullptr;
            QWidget* window = main != nullptr ? main->m_hWnd : nullptr;
            QVERIFY(window != nullptr);
            size = window->size();
            modal = QApplication::activeModalWidget() == window;
            QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
        });
        QCOMPARE(theApp.InitInstance(), FALSE);
        QVERIFY(mainIsTheCalculator);
        QVERIFY(modal);
        QCOMPARE(size, QSize(473, 678));
        QCOMPARE(AfxGetMainWnd(), nullptr);
    }

    void helpOnF1_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("pagePresent");
        QTest::addColumn<bool>("openerSucceeds");
        QTest::addColumn<int>("opened");
        QTest::addColumn<bool>("failureMessage");
        QTest::newRow("opens_the_page") << int(Qt::NoModifier) << true << true << 1 << false;
        QTest::newRow("browser_fails") << int(Qt::NoModifier) << true << false << 1 << true;
        QTest::newRow("page_missing") << int(Qt::NoModifier) << false << true << 0 << true;
        QTest::newRow("with_shift") << int(Qt::ShiftModifier) << true << true << 0 << false;
        QTest::newRow("with_ctrl") << int(Qt::ControlModifier) << true << true << 0 << false;
        QTest::newRow("with_alt") << int(Qt::AltModifier) << true << true << 0 << false;
    }

    void helpOnF1() {
        QFETCH(int, modifiers);
        QFETCH(bool, pagePresent);
        QFETCH(bool, openerSucceeds);
        QFETCH(int, opened);
        QFETCH(bool, failureMessage);

        QTemporaryDir dir;
        const QString page = dir.filePath("help.html");
        if (pagePresent) {
            QFile file(page);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        theApp.m_pszHelpFilePath = page.toStdString();
        QList<QUrl> urls;
        const UrlOpener previous = SetUrlOpener([&](const QUrl& url) {
            urls << url;
            return openerSucceeds;
        });

        dravolin::ui::CSimulatorDlg dlg;
        QVERIFY(dlg.Create());
        QVERIFY(QTest::qWaitForWindowActive(dlg.m_hWnd));
        MessageBoxAnswerer answerer;
        QTest::keyClick(dlg.m_hWnd->findChild<QLineEdit*>("IDC_DEPOSIT"), Qt::Key_F1, Qt::KeyboardModifiers(modifiers));

        QCOMPARE(urls.size(), opened);
        if (opened > 0) QCOMPARE(urls.front(), QUrl::fromLocalFile(page));
        QCOMPARE(answerer.seen().size(), std::size_t{failureMessage ? 1u : 0u});
        if (failureMessage) {
            QCOMPARE(answerer.seen().front().text, QString("Failed to launch help."));
            QCOMPARE(answerer.seen().front().title, QString("app_tests"));
        }
        SetUrlOpener(previous);
        theApp.m_pszHelpFilePath.clear();
    }
};

QTEST_MAIN(SimulatorAppTest)
#include "SimulatorAppTest.moc"
