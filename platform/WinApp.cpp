#include "platform/WinApp.h"

#include "platform/Latin1.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace dravolin::platform {
namespace {

CWinApp* g_currentApp = nullptr;

QMessageBox::Icon IconOf(UINT nType) {
    switch (nType & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::Warning;  // also when no icon is asked for
    }
}

QString HelpFile(const CWinApp& app) {
    if (!app.m_pszHelpFilePath.empty()) return QString::fromStdString(app.m_pszHelpFilePath);
    const QString name = QString::fromStdString(AfxGetAppName());
    const QDir programDir(QCoreApplication::applicationDirPath());
    for (const QString& candidate :
         {programDir.filePath(name + ".html"), programDir.filePath("../share/" + name + "/" + name + ".html")}) {
        if (QFileInfo::exists(candidate)) return QDir::cleanPath(candidate);
    }
    return {};
}

}  // namespace

CWinApp::CWinApp() { g_currentApp = this; }

CWinApp::~CWinApp() {
    if (g_currentApp == this) g_currentApp = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

BOOL CWinApp::OnCmdMsg(UINT /*nID*/, int /*nCode*/) { return FALSE; }

void CWinApp::OnHelp() {
    const QString file = HelpFile(*this);
    if (file.isEmpty() || !QFileInfo::exists(file) || !OpenUrl(QUrl::fromLocalFile(file))) {
        AfxMessageBox("Failed to launch help.");
    }
}

CWinApp* AfxGetApp() { return g_currentApp; }

CWnd* AfxGetMainWnd() { return g_currentApp != nullptr ? g_currentApp->m_pMainWnd : nullptr; }

std::string AfxGetAppName() {
    if (QCoreApplication::instance() == nullptr) return {};
    return ToLatin1(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
}

int AfxMessageBox(std::string_view text, UINT nType) {
    CWnd* owner = nullptr;
    if (QWidget* modal = QApplication::activeModalWidget()) {
        owner = CWnd::FromHandle(modal);
    } else if (QWidget* active = QApplication::activeWindow()) {
        owner = CWnd::FromHandle(active);
    }
    if (owner == nullptr || owner->m_hWnd == nullptr) owner = AfxGetMainWnd();
    return AfxMessageBox(owner, text, nType);
}

int AfxMessageBox(CWnd* pOwner, std::string_view text, UINT nType) {
    QWidget* parent = pOwner != nullptr ? pOwner->m_hWnd : nullptr;
    QMessageBox box(IconOf(nType), QString::fromStdString(AfxGetAppName()), FromLatin1(text), QMessageBox::Ok, parent);
    box.setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
    return IDOK;
}

}  // namespace dravolin::platform
