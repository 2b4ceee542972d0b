/*
 * Runs the calculator dialog. A binding table ties each control id to a member of the parameter or
 * result record through small accessor functions, and DoDataExchange walks it to move values
 * between the controls and the records in either direction. Starting a simulation reads the
 * fields, prepares the run, and runs the engine with a progress callback that rewrites the report
 * line and repaints at a limited rate. It then builds the report, writes everything back, keeps
 * the run and tells listeners through the run notifier. Colour handlers paint the orange window,
 * white fields and grey results, and a small command table sends Start and link clicks to their
 * handlers.
 */
#include "ui/SimulatorDlg.h"

#include "engine/Engine.h"
#include "engine/OfferFigures.h"
#include "engine/StandardErrors.h"
#include "platform/DC.h"
#include "platform/Shell.h"
#include "sim/Clock.h"
#include "sim/Report.h"
#include "sim/RunRules.h"
#include "text/FieldText.h"
#include "ui/ReportMenu.h"
#include "ui/Resources.h"
#include "ui/resource.h"

#include <strings.h>

#include <optional>
#include <string>
#include <variant>

namespace dravolin::ui {

using namespace platform;
using sim::SimParams;
using sim::SimResults;

namespace {

// Read-only result fields and the report panel share this colour, through separate brushes.
constexpr COLORREF kGrey = RGB(232, 232, 232);  // results and the report panel

// Progress stays visible without costing the run much: at most one paint in this time.
constexpr std::chrono::milliseconds kPaintInterval{30};

// How DoDataExchange moves a binding's value, and which member type its accessor must return.
enum class Kind { Control, Number, Unsigned, Signed, SignedLong, Check, Text };

// A plain function that returns a reference to one member of one of the two records.
template <typename T>
using Accessor = T& (*)(SimParams&, SimResults&);
using Field = std::variant<std::monostate, Accessor<double>, Accessor<std::uint32_t>, Accessor<std::int32_t>,
                           Accessor<std::string>>;

template <typename T>
T& FieldOf(const Field& field, SimParams& params, SimResults& results) {
    // std::get throws bad_variant_access when a binding's Kind does not match its member's type,
    // so the table must keep the two in step.
    return std::get<Accessor<T>>(field)(params, results);
}

template <auto Member>
constexpr Field Param() {
    // Unary + turns the captureless lambda into a plain function pointer, so it fits the variant;
    // auto& takes its type from the member.
    return +[](SimParams & p, SimResults&) -> auto& { return p.*Member; };
}
template <auto Member>
constexpr Field Result() {
    return +[](SimParams&, SimResults & r) -> auto& { return r.*Member; };
}

}  // namespace

struct CSimulatorDlg::Binding {
    int id;
    Kind kind;
    Field field;
};

// Order is behaviour: a failed read leaves that entry and every later one as they were.
const CSimulatorDlg::Binding CSimulatorDlg::kExchange[] = {
    {IDC_START, Kind::Control, {}},
    {IDC_AVERAGE_WINS, Kind::Number, Result<&SimResults::averageWin>()},
    {IDC_BET, Kind::Unsigned, Param<&SimParams::bet>()},
    {IDC_HISTOGRAM_GAP, Kind::Unsigned, Param<&SimParams::histogramGap>()},
    {IDC_NEW_BET, Kind::Signed, Param<&SimParams::newBet>()},
    {IDC_ON_BALANCE, Kind::Signed, Param<&SimParams::newBetBalance>()},
    {IDC_HOUSE_EDGE, Kind::Number, Param<&SimParams::houseEdge>()},
    {IDC_P_WIN, Kind::Number, Result<&SimResults::winProbability>()},
    {IDC_BONUS, Kind::Unsigned, Param<&SimParams::bonus>()},
    {IDC_DEPOSIT, Kind::Unsigned, Param<&SimParams::deposit>()},
    {IDC_WR, Kind::Unsigned, Param<&SimParams::wagerMultiple>()},
    {IDC_RANGE_START, Kind::Unsigned, Param<&SimParams::rangeStart>()},
    {IDC_RANGE_END, Kind::Unsigned, Param<&SimParams::rangeEnd>()},
    {IDC_IN_RANGE, Kind::Number, Result<&SimResults::inRangePercent>()},
    {IDC_NEW_BET_SETS, Kind::Number, Result<&SimResults::newBetPercent>()},
    {IDC_WR_DEPOSIT, Kind::Check, Param<&SimParams::wagerOnDeposit>()},
    {IDC_WR_BONUS, Kind::Check, Param<&SimParams::wagerOnBonus>()},
    {IDC_STICKY, Kind::Check, Param<&SimParams::stickyBonus>()},
    {IDC_NUM_SIMULATIONS, Kind::SignedLong, Param<&SimParams::simulationCount>()},
    {IDC_ROUNDS, Kind::SignedLong, Result<&SimResults::rounds>()},
    {IDC_REPORT, Kind::Text, Result<&SimResults::reportText>()},
    {IDC_LOST, Kind::Number, Result<&SimResults::lostPercent>()},
};

struct CSimulatorDlg::CommandEntry {
    UINT id;
    int code;
    void (CSimulatorDlg::*handler)();
};

// A click is handled only when both the control id and the notification code match.
const CSimulatorDlg::CommandEntry CSimulatorDlg::kCommandMap[] = {
    {IDC_START, BN_CLICKED, &CSimulatorDlg::OnStartSimulation},
    {IDC_LINK, STN_CLICKED, &CSimulatorDlg::OnLinkClicked},
};

// Seeds come from the clock through m_seedSource, a member that can be replaced.
CSimulatorDlg::CSimulatorDlg(CWnd* pParent) : CDialog(kSimulatorDialog, pParent), m_seedSource(&sim::ClockSeed) {
    // The records start with their construction values: all zero but the gap, 25.
    m_hIcon = LoadIcon(kMainFrameIcon);
}

CSimulatorDlg::~CSimulatorDlg() = default;

BOOL CSimulatorDlg::OnInitDialog() {
    // The base class's first write runs DoDataExchange, which ties the Start button to
    // m_startButton.
    CDialog::OnInitDialog();  // the first write attaches Start and empties the panel
    SetDefID(IDC_START);

    m_fieldBackColor = RGB(255, 255, 255);
    m_textColor = RGB(0, 0, 0);
    m_buttonColor = RGB(236, 106, 19);
    m_windowBackColor = RGB(255, 165, 74);
    m_windowBrush.CreateSolidBrush(m_windowBackColor);
    m_fieldBrush.CreateSolidBrush(m_fieldBackColor);
    m_outputBrush.CreateSolidBrush(kGrey);
    m_reportBrush.CreateSolidBrush(kGrey);
    m_startButton.m_faceColor = m_buttonColor;
    // Sets both the large and the small icon from the same image.
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    sim::ApplyDialogDefaults(m_params, m_results);
    // Writes the defaults into the controls; they are read back only when a run starts.
    UpdateData(FALSE);

    // Passes this window both as the window and as the run source. It must come after the base
    // class's setup, because ReportMenu looks up the IDC_REPORT control.
    new ReportMenu(*this, *this);  // the report panel's menu and shortcuts; the window owns it
    return TRUE;
}

// A result the window wrote itself but cannot read back (a run of 0 simulations leaves
// not-a-number) is not the user's mistake: it keeps its value and the read goes on.
bool CSimulatorDlg::KeepsUnreadableResult(CDataExchange* pDX, const Binding& binding) const {
    // Only reads from the controls can skip a binding; writes always go through.
    if (!pDX->m_bSaveAndValidate) return false;
    const CWnd* control = GetDlgItem(binding.id);
    // Editable fields are never skipped, so a bad entry there still reaches DDX and its message.
    if (control == nullptr || (control->GetStyle() & ES_READONLY) == 0) return false;
    std::string text;
    control->GetWindowText(text);
    switch (binding.kind) {
    // The text "nan" that a 0-simulation run leaves in a result field fails ReadNumber, so that
    // binding is skipped and the read goes on.
    case Kind::Number: return !field_text::ReadNumber(text);
    case Kind::Unsigned: return !field_text::ReadUnsigned(text);
    case Kind::Signed:
    case Kind::SignedLong: return !field_text::ReadSigned(text);
    default: return false;
    }
}

void CSimulatorDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    for (const Binding& b : kExchange) {
        if (KeepsUnreadableResult(pDX, b)) continue;
        switch (b.kind) {
        case Kind::Control: DDX_Control(pDX, b.id, m_startButton); break;
        case Kind::Number: DDX_Text(pDX, b.id, FieldOf<double>(b.field, m_params, m_results)); break;
        case Kind::Unsigned: DDX_Text(pDX, b.id, FieldOf<std::uint32_t>(b.field, m_params, m_results)); break;
        case Kind::Signed: DDX_Text(pDX, b.id, FieldOf<std::int32_t>(b.field, m_params, m_results)); break;
        case Kind::SignedLong: {
            std::int32_t& value = FieldOf<std::int32_t>(b.field, m_params, m_results);
            long wide = value;
            DDX_Text(pDX, b.id, wide);
            value = static_cast<std::int32_t>(wide);  // reads clamp to 32 bits
            break;
        }
        // Check boxes are read into int32 members; the accessor must return std::int32_t or
        // FieldOf throws.
        case Kind::Check: DDX_Check(pDX, b.id, FieldOf<std::int32_t>(b.field, m_params, m_results)); break;
        case Kind::Text: DDX_Text(pDX, b.id, FieldOf<std::string>(b.field, m_params, m_results)); break;
        }
    }
}

HBRUSH CSimulatorDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // Only the base's effect on the context counts: the kind's default colours.
    CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    char className[128] = {};
    // Reads at most 127 characters, so the zeroed buffer always ends with a terminator.
    GetClassNameA(pWnd->GetSafeHwnd(), className, 127);

    // Any message other than the static one, such as an editable field's, gets black text on the
    // white field brush.
    if (nCtlColor != CTLCOLOR_STATIC) {
        pDC->SetTextColor(m_textColor);
        pDC->SetBkMode(TRANSPARENT);
        return m_fieldBrush;
    }
    pDC->SetBkMode(TRANSPARENT);
    // Read-only edit controls send the static colour message, so they are picked out by class and
    // style and given the grey brush.
    if (strcasecmp(className, "Edit") == 0 && (pWnd->GetStyle() & ES_READONLY) != 0) return m_outputBrush;
    if (pWnd->GetDlgCtrlID() == IDC_REPORT) return m_reportBrush;
    // Labels, check boxes and the picture show the window's orange.
    return m_windowBrush;
}

BOOL CSimulatorDlg::OnEraseBkgnd(CDC* pDC) {
    // Fills only the area that needs repainting with the window brush, then puts the previous
    // brush back in the context.
    CBrush* previous = pDC->SelectObject(&m_windowBrush);
    RECT clip;
    pDC->GetClipBox(&clip);
    pDC->PatBlt(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, PATCOPY);
    pDC->SelectObject(previous);
    // TRUE tells the system the background is done, so it is not erased again.
    return TRUE;
}

BOOL CSimulatorDlg::OnCmdMsg(UINT nID, int nCode) {
    for (const CommandEntry& entry : kCommandMap) {
        if (entry.id == nID && entry.code == nCode) {
            (this->*entry.handler)();
            return TRUE;
        }
    }
    // Anything not in the table goes to the base class.
    return CDialog::OnCmdMsg(nID, nCode);
}

void CSimulatorDlg::OnStartSimulation() {
    // Sent before the records change, so listeners drop anything tied to the previous run first.
    emit m_runNotifier.runStarting();
    UpdateData(TRUE);  // a failed read has had its message; the run goes on with what was read
    // Run between the read and the write, so the controls show the records as the run will use
    // them.
    sim::PrepareRun(m_params, m_results);
    UpdateData(FALSE);

    const std::int32_t count = m_params.simulationCount;
    // The index of the last progress refresh. Example: 1000 runs with an interval of 100 give 999
    // / 100 * 100 = 900. A count of 0 or less gives 0.
    m_lastProgressIndex = count > 0 ? (count - 1) / sim::kProgressInterval * sim::kProgressInterval : 0;
    // Set one interval in the past, so the first refresh paints at once.
    m_lastPaint = std::chrono::steady_clock::now() - kPaintInterval;
    const std::uint32_t seed = m_seedSource();
    const engine::RunStats stats = engine::RunSimulations(
        m_params, m_results, [this](std::int32_t index) { OnProgress(index); }, seed);

    sim::BuildHistogramReport(m_params, m_results);
    UpdateData(FALSE);
    // Kept before runFinished, because listeners read LastRun and ReportMenu dereferences it
    // without a check.
    KeepRun(seed, stats);
    emit m_runNotifier.runFinished();
}

void CSimulatorDlg::KeepRun(std::uint32_t seed, const engine::RunStats& stats) {
    output::RunOutput run;
    run.seed = seed;
    run.params = m_params;
    run.results = m_results;
    run.errors = engine::RunStandardErrors(m_params, m_results, stats);
    // Standard errors are marked invalid when the run used more draws than the generator's period.
    run.errorsValid = !engine::ExceedsGeneratorPeriod(m_params, m_results, stats);
    run.figures = engine::RunOfferFigures(m_params, stats);
    run.figureErrors = engine::RunOfferFigureErrors(m_params, run.figures);
    m_lastRun = std::move(run);
}

void CSimulatorDlg::OnProgress(std::int32_t index) {
    m_results.reportText = sim::FormatProgressLine(index, m_params.simulationCount);
    UpdateData(FALSE);
    // The texts are set at every refresh; painting them, which takes no message from the
    // queue, happens at most every kPaintInterval and at the last refresh.
    const auto now = std::chrono::steady_clock::now();
    // The final refresh always paints, so the last progress line is on screen before the results
    // replace it.
    if (now - m_lastPaint >= kPaintInterval || index == m_lastProgressIndex) {
        UpdateWindow();
        m_lastPaint = now;
    }
}

void CSimulatorDlg::OnLinkClicked() {
    OpenUrl(WebAddressUrl());  // a failure shows nothing
}

}  // namespace dravolin::ui
