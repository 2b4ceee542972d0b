/*
 * Moves a value between one dialog field and one control, in the direction the exchange carries.
 * Each function first prepares the control, which records it as the one a failure points at.
 * Reading parses the control's text with the field_text readers. Writing formats the value and
 * sets it only if it differs. A failed read shows the kind's message and calls Fail, which throws,
 * so the remaining exchange calls never run.
 */
#include "platform/DataExchange.h"

#include "platform/WinApp.h"
#include "text/FieldText.h"

#include <QAbstractButton>

#include <optional>

namespace dravolin::platform {
namespace {

using field_text::FieldKind;

// Texts at least this long are set without first comparing them with the control's text.
constexpr std::size_t kAlwaysSetLength = 256;

std::string TextOf(HWND hWnd) {
    std::string text;
    CWnd::FromHandle(hWnd)->GetWindowText(text);
    return text;
}

// A control whose text would not change is left alone, and so does not repaint.
void SetTextIfChanged(HWND hWnd, const std::string& text) {
    // For example, a 300-character text is always set, while a 10-character one is set only if the
    // control shows something else.
    if (text.size() >= kAlwaysSetLength || TextOf(hWnd) != text) CWnd::FromHandle(hWnd)->SetWindowText(text);
}

// Fail never returns, so the dereference below is reached only when the read produced a value.
template <typename T>
T ReadOrFail(CDataExchange* pDX, HWND hWnd, std::optional<T> (*read)(std::string_view), FieldKind kind) {
    const std::optional<T> value = read(TextOf(hWnd));
    if (!value) {
        AfxMessageBox(pDX->m_pDlgWnd, field_text::FailureMessage(kind));
        pDX->Fail();
    }
    return *value;
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = ReadOrFail(pDX, hWnd, field_text::ReadSigned, FieldKind::Signed);
    } else {
        SetTextIfChanged(hWnd, field_text::WriteSigned(value));
    }
}

// Writing formats with std::to_string rather than a field_text writer.
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // A long of the dialog's platform is 32 bits wide: reads clamp to that range.
        value = ReadOrFail(pDX, hWnd, field_text::ReadSigned, FieldKind::Signed);
    } else {
        SetTextIfChanged(hWnd, std::to_string(value));
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = ReadOrFail(pDX, hWnd, field_text::ReadUnsigned, FieldKind::Unsigned);
    } else {
        SetTextIfChanged(hWnd, field_text::WriteUnsigned(value));
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = ReadOrFail(pDX, hWnd, field_text::ReadNumber, FieldKind::Number);
    } else {
        SetTextIfChanged(hWnd, field_text::WriteNumber(value));
    }
}

// Plain text is taken as it stands and never fails.
void DDX_Text(CDataExchange* pDX, int nIDC, std::string& value) {
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = TextOf(hWnd);
    } else {
        SetTextIfChanged(hWnd, value);
    }
}

// A control that is not a button is skipped in both directions. Reading yields only 0 or 1, so a
// field of 2 is shown checked and reads back as 1.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    auto* box = dynamic_cast<QAbstractButton*>(pDX->PrepareCtrl(nIDC));
    if (box == nullptr) return;
    if (pDX->m_bSaveAndValidate) {
        value = box->isChecked() ? 1 : 0;
    } else {
        if (value < 0 || value > 2) value = 0;
        // A two-state box shows the indeterminate state as checked.
        box->setChecked(value != 0);
    }
}

// PrepareCtrl runs only on the first exchange, so later exchanges neither record this id in the
// trace nor make it the failure's target.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (rControl.m_hWnd == nullptr) rControl.SubclassWindow(pDX->PrepareCtrl(nIDC));
}

}  // namespace dravolin::platform
