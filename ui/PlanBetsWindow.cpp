/*
 * Searches betting plans for an offer on a worker thread and ranks them in a table and a
 * risk-and-reward chart. The offer is read from the calculator's dialog fields whenever the window
 * is shown or activated, overlaid with a game, terms and sticky flag when TakeOffer has given
 * them; the planner's own terms, the plan lists and the limits are typed here. Search reads and
 * checks all of it, enumerates the plans and runs EvaluatePlans through QtConcurrent with a stop
 * token, while a future watcher feeds the progress bar and status line. OnFinished counts, ranks
 * and shows the results; Cancel and closing only request a stop, and the destructor waits for a
 * running search. Use This Plan writes the selected plan's bet, new bet and on balance back into
 * the calculator.
 */
#include "ui/PlanBetsWindow.h"

#include "output/PlanOutput.h"
#include "output/ProgressText.h"
#include "output/RunText.h"
#include "plan/PlanList.h"
#include "platform/Wnd.h"
#include "sim/OfferTerms.h"
#include "sim/TermsCheck.h"
#include "sim/TermsTable.h"
#include "text/FieldText.h"
#include "ui/CalculatorFields.h"
#include "ui/PlanTableModel.h"
#include "ui/Warning.h"
#include "ui/resource.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>
#include <new>
#include <variant>

namespace dravolin::ui {

using field_text::FieldKind;
using sim::OfferTerms;
using sim::SimParams;

namespace {

// The calculator's fields the offer is read from: the bet and its switch are the plans'.
constexpr int kOfferFields[] = {IDC_HOUSE_EDGE, IDC_BONUS,    IDC_DEPOSIT, IDC_WR,
                                IDC_WR_DEPOSIT, IDC_WR_BONUS, IDC_STICKY,  IDC_NUM_SIMULATIONS};

// Steps of the progress bar within one plan.
constexpr int kPlanSteps = 100;

std::string TextOf(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

PlanBetsWindow::PlanBetsWindow(platform::CWnd& calculator, QWidget* parent)
    : QWidget(parent, Qt::Window), m_calculator(calculator) {
    setObjectName("PlanBetsWindow");
    setWindowTitle("Plan Bets - Dravolin");

    // Return in any of these fields starts a search, just as the Search button does.
    const auto edit = [this](const char* name, const char* text, const char* tip) {
        auto* e = new QLineEdit(QString::fromUtf8(text), this);
        e->setObjectName(name);
        e->setToolTip(QString::fromUtf8(tip));
        connect(e, &QLineEdit::returnPressed, this, &PlanBetsWindow::Search);
        return e;
    };
    m_offer = new QLabel(this);
    m_offer->setObjectName("offer");
    m_offer->setWordWrap(true);
    m_offer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The terms the planner reads itself; the others come from the Offer window.
    for (const sim::Term& term : sim::kTerms) {
        if (!term.planner) continue;
        // Each planner term's edit starts at its kNoTerms value, written as text.
        m_terms.push_back(
            {&term, edit(term.key, field_text::WriteUnsigned(sim::kNoTerms.*term.member).c_str(), term.tip)});
    }
    m_bets = edit("bets", "1-10", "The bets to try.");
    m_newBets = edit("newBets", "", "Bets to switch to, with On Balances; empty for flat bets only.");
    m_onBalances = edit("onBalances", "", "Balances to switch on, with New Bets; empty for flat bets only.");
    m_cashBets = edit("cashBets", "", "A parachute bonus's cash bets to try, with every plan; empty: the offer's own.");
    m_cashOutAts =
        edit("cashOutAts", "", "A parachute bonus's cash-out lines to try, with every plan; empty: the offer's own.");
    m_maxBust = edit("maxBust", "", "Leave out plans whose bust rate is above this; empty: none.");
    m_maxExpired = edit("maxExpired", "",
                        "With a deadline: leave out plans whose players it catches more often than this; empty: none.");
    m_objective = new QComboBox(this);
    m_objective->setObjectName("objective");
    // The items follow kObjectives' order: Search indexes kObjectives with the combo's current
    // index.
    for (const output::ObjectiveName& o : output::kObjectives) m_objective->addItem(QString::fromUtf8(o.words));

    auto* form = new QGridLayout;
    // Column c of row r puts the label at grid column 2c and its field at 2c+1, so a row holds up
    // to three pairs; the planner's terms take row 0, one pair each.
    const auto row = [this, form](int r, int c, const char* label, QWidget* field) {
        auto* l = new QLabel(QString::fromUtf8(label), this);
        l->setBuddy(field);
        form->addWidget(l, r, 2 * c);
        form->addWidget(field, r, 2 * c + 1);
    };
    for (std::size_t i = 0; i < m_terms.size(); ++i)
        row(0, static_cast<int>(i), m_terms[i].term->label, m_terms[i].edit);
    row(1, 0, "Bets ($):", m_bets);
    row(1, 1, "New Bets ($):", m_newBets);
    row(1, 2, "On Balances ($):", m_onBalances);
    row(2, 0, "Cash Bets ($):", m_cashBets);
    row(2, 1, "Cash-out Lines ($):", m_cashOutAts);
    row(3, 0, "Rank by:", m_objective);
    row(3, 1, "Max Bust (%):", m_maxBust);
    row(3, 2, "Max Expired (%):", m_maxExpired);
    auto* hint = new QLabel(
        "Plan lists: values, ranges and stepped ranges, joined by commas, such as 1,2,5 or 1-200 or 10-100/10. "
        "Cash bets and lines are a parachute bonus's: open the planner from the Offer window with Parachute chosen.",
        this);
    hint->setWordWrap(true);

    m_searchButton = new QPushButton("Search", this);
    m_searchButton->setObjectName("search");
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("cancel");
    m_cancel->setEnabled(false);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName("progress");
    // A 0 to 1 range at 0 with no format shows an empty bar until the watcher sets a search's
    // range.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setFormat(QString());  // no search yet
    m_status = new QLabel(this);
    m_status->setObjectName("status");
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    connect(m_searchButton, &QPushButton::clicked, this, &PlanBetsWindow::Search);
    connect(m_cancel, &QPushButton::clicked, this, &PlanBetsWindow::Cancel);

    m_model = new PlanTableModel(this);
    m_table = new QTableView(this);
    m_table->setObjectName("plans");
    m_table->setModel(m_model);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(0, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    // The columns share the width: no scrolling sideways at the window's size, none far wider
    // than its figures. The game's names take what they need.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Every column stays at least wide enough for "on balance" plus a margin.
    m_table->horizontalHeader()->setMinimumSectionSize(m_table->fontMetrics().horizontalAdvance("on balance") + 16);
    m_chart = new QSvgWidget(this);
    m_chart->setObjectName("riskReward");
    m_chart->setMinimumSize(320, 200);
    m_results = new QTabWidget(this);
    m_results->setObjectName("results");
    m_results->addTab(m_table, "Plans");
    m_results->addTab(m_chart, "Risk and Reward");

    m_use = new QPushButton("Use This Plan", this);
    m_use->setObjectName("useThisPlan");
    m_use->setEnabled(false);
    m_use->setToolTip("Puts the selected plan's bet, new bet and on balance into the calculator.");
    auto* close = new QPushButton("Close", this);
    connect(m_use, &QPushButton::clicked, this, &PlanBetsWindow::UseThisPlan);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QAction(this);  // Escape closes it, as it closes the calculator
    escape->setShortcut(QKeySequence::Cancel);
    connect(escape, &QAction::triggered, this, &QWidget::close);
    addAction(escape);
    // Use This Plan is live only while a row is selected.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_use->setEnabled(m_table->selectionModel()->hasSelection()); });

    // The watcher's range and value go straight to the bar; its text goes through OnProgress,
    // which adds the count of plans.
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &PlanBetsWindow::OnFinished);
    connect(&m_watcher, &QFutureWatcherBase::progressRangeChanged, m_progress, &QProgressBar::setRange);
    connect(&m_watcher, &QFutureWatcherBase::progressValueChanged, m_progress, &QProgressBar::setValue);
    connect(&m_watcher, &QFutureWatcherBase::progressTextChanged, this, &PlanBetsWindow::OnProgress);

    auto* run = new QHBoxLayout;
    run->addWidget(m_searchButton);
    run->addWidget(m_cancel);
    run->addWidget(m_progress, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_use);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_offer);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addLayout(run);
    layout->addWidget(m_status);
    layout->addWidget(m_results, 1);
    layout->addLayout(bottom);
    resize(1180, 860);
    // No Offer window offer has come yet, so this disables the cash lists.
    ShowParachuteLists();
}

PlanBetsWindow::~PlanBetsWindow() {
    // Only while searching: a future whose result was taken never reads as finished again.
    if (!m_searching) return;
    // Requests a stop and blocks until the worker returns, so no search is left running once the
    // window's members are gone.
    m_stop.request_stop();
    m_watcher.waitForFinished();
}

const plan::Ranking& PlanBetsWindow::Ranked() const { return m_model->Ranking(); }

bool PlanBetsWindow::event(QEvent* event) {
    // The calculator's fields may have changed while this window was away.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) ShowOffer();
    return QWidget::event(event);
}

void PlanBetsWindow::closeEvent(QCloseEvent* event) {
    // Nobody is left to wait for the plans: the search would only keep every core busy.
    Cancel();
    QWidget::closeEvent(event);
}

void PlanBetsWindow::TakeOffer(const sim::RunInputs& offer) {
    // Kept for every later ReadOffer, which lays the game, the terms and the sticky flag over the
    // calculator's fields.
    m_fromOffer = OfferSource{offer.game, offer.terms, offer.params.stickyBonus != 0};
    for (const TermsEdit& t : m_terms) {
        // The planner's own edits are overwritten with the offer's values, so terms typed here
        // before are lost.
        t.edit->setText(QString::fromStdString(field_text::WriteUnsigned(offer.terms.*t.term->member)));
    }
    ShowParachuteLists();
    ShowOffer();
}

void PlanBetsWindow::TakeCalculatorOffer() {
    // From now on the offer comes from the calculator's fields alone.
    m_fromOffer.reset();
    ShowParachuteLists();
    ShowOffer();
}

void PlanBetsWindow::ShowParachuteLists() {
    // The cash lists are enabled only for an offer from the Offer window whose terms have a cash
    // phase.
    const bool parachute = m_fromOffer && sim::HasCashPhase(m_fromOffer->terms);
    m_cashBets->setEnabled(parachute);
    m_cashOutAts->setEnabled(parachute);
}

void PlanBetsWindow::Fail(QWidget* field, const QString& message) {
    ShowWarning(this, message);
    // As the calculator does: the field that failed gets the focus, its text selected.
    field->window()->activateWindow();
    field->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(field)) e->selectAll();
}

// With `quiet` set, a failure returns nullopt with no warning and no change of focus; ShowOffer
// reads that way for its caption. The order is the calculator's fields, the simulation count, the
// Offer window's part, this window's terms, then the check.
std::optional<plan::PlanRequest> PlanBetsWindow::ReadOffer(bool quiet) {
    plan::PlanRequest request;
    const auto fail = [&](QWidget* field, const QString& message) {
        if (!quiet) Fail(field, message);
        return std::nullopt;
    };
    // Only kOfferFields are read: the bet, the new bet and the on balance are left to the plans.
    if (const std::optional<FieldFailure> failure = ReadCalculatorFields(m_calculator, request.offer, kOfferFields)) {
        return fail(m_calculator.GetDlgItem(failure->id)->m_hWnd, failure->message);
    }
    if (request.offer.simulationCount <= 0) {
        return fail(m_calculator.GetDlgItem(IDC_NUM_SIMULATIONS)->m_hWnd,
                    "Please enter at least 1 in Num of Simulations: the planner weighs its halfway groups by it.");
    }
    // The Offer window's terms replace the request's wholesale; this window's terms then overwrite
    // their own members below, and its sticky flag replaces the calculator's Sticky box.
    if (m_fromOffer) {
        request.terms = m_fromOffer->terms;
        request.offer.stickyBonus = m_fromOffer->sticky ? 1 : 0;
        request.games = {m_fromOffer->game};
    }
    for (const TermsEdit& t : m_terms) {
        const std::optional<std::uint32_t> value = field_text::ReadUnsigned(TextOf(t.edit));
        if (!value) return fail(t.edit, FieldFailureMessage(FieldKind::Unsigned));
        request.terms.*t.term->member = *value;
    }
    if (const std::optional<sim::Refusal> refusal =
            plan::CheckPlannedOffer({request.offer, request.terms, request.games.front()})) {
        // A term of this window is marked here; one from the Offer window says so, a cash phase's
        // at the list that can mend its line.
        const sim::Term* term = sim::TermRefusedAs(refusal->input);
        const auto own =
            std::find_if(m_terms.begin(), m_terms.end(), [&](const TermsEdit& t) { return t.term == term; });
        const QString reason = QString::fromStdString(refusal->reason);
        if (own != m_terms.end()) return fail(own->edit, reason);
        return fail(term != nullptr && term->cashPhase ? m_cashOutAts : m_terms.front().edit,
                    "From the Offer window: " + reason);
    }
    return request;
}

// The Bets list is parsed even when empty, so an empty Bets gets the parser's refusal; any other
// empty list is skipped and its vector stays empty.
bool PlanBetsWindow::ReadLists(plan::PlanRequest& request) {
    const bool parachute = sim::HasCashPhase(request.terms);
    const std::pair<QLineEdit*, std::vector<std::int32_t>*> lists[] = {{m_bets, &request.bets},
                                                                       {m_newBets, &request.newBets},
                                                                       {m_onBalances, &request.onBalances},
                                                                       {m_cashBets, &request.cashBets},
                                                                       {m_cashOutAts, &request.cashOutAts}};
    for (const auto& [e, values] : lists) {
        if (e != m_bets && e->text().trimmed().isEmpty()) continue;
        // Without a parachute bonus its lists stay out of the search, whatever they hold.
        if (!parachute && (e == m_cashBets || e == m_cashOutAts)) continue;
        const auto parsed = plan::ParsePlanList(TextOf(e));
        if (const auto* refusal = std::get_if<sim::Refusal>(&parsed)) {
            Fail(e, QString::fromStdString(refusal->reason));
            return false;
        }
        *values = std::get<std::vector<std::int32_t>>(parsed);
    }
    // New Bets and On Balances go together: New Bets "5" with an empty On Balances fails at On
    // Balances.
    if (request.newBets.empty() != request.onBalances.empty()) {
        // The list that is missing gets the focus.
        Fail(request.newBets.empty() ? m_newBets : m_onBalances,
             "Give New Bets and On Balances together, or neither for flat bets only.");
        return false;
    }
    return true;
}

// The calculator's own bet, new bet and on balance as a plan, to be found among the ranked ones;
// nullopt when a control is missing, a field does not read, or the bet is above plan::kListMax.
std::optional<plan::Plan> PlanBetsWindow::CalculatorPlan() const {
    std::string bet, newBet, onBalance;
    const std::pair<int, std::string*> fields[] = {
        {IDC_BET, &bet}, {IDC_NEW_BET, &newBet}, {IDC_ON_BALANCE, &onBalance}};
    for (const auto& [id, text] : fields) {
        const platform::CWnd* control = m_calculator.GetDlgItem(id);
        if (control == nullptr) return std::nullopt;
        control->GetWindowText(*text);
    }
    const std::optional<std::uint32_t> b = field_text::ReadUnsigned(bet);
    const std::optional<std::int32_t> n = field_text::ReadSigned(newBet);
    const std::optional<std::int32_t> o = field_text::ReadSigned(onBalance);
    // The bet is compared unsigned, so the cast of kListMax keeps the comparison in one type.
    if (!b || !n || !o || *b > static_cast<std::uint32_t>(plan::kListMax)) return std::nullopt;
    SimParams params;
    params.bet = *b;
    params.newBet = *n;
    params.newBetBalance = *o;
    return plan::PlanOf(params);
}

void PlanBetsWindow::ShowOffer() {
    const QString from =
        m_fromOffer ? "Offer, from the calculator and the Offer window: " : "Offer, from the calculator: ";
    // A quiet read: the caption says a field fails instead of showing a warning while the user may
    // be typing elsewhere.
    if (const std::optional<plan::PlanRequest> request = ReadOffer(true)) {
        m_offer->setText(from + QString::fromStdString(output::PlanOfferCaption(*request)));
    } else {
        m_offer->setText(from + "a field does not read; Search says which.");
    }
}

void PlanBetsWindow::Search() {
    // The Search button is disabled during a search, but Return in a field still calls here; a
    // second search is ignored.
    if (m_searching) return;
    std::optional<plan::PlanRequest> request = ReadOffer(false);
    if (!request || !ReadLists(*request)) return;
    std::optional<double> maxBust;
    // ReadNumber tells text that is no number from one out of range; ReadPercent then gives the
    // value, refusing any outside 0 to 100.
    if (!m_maxBust->text().trimmed().isEmpty()) {
        if (!field_text::ReadNumber(TextOf(m_maxBust))) return Fail(m_maxBust, FieldFailureMessage(FieldKind::Number));
        // As the command line reads it: "-0" is 0.
        maxBust = plan::ReadPercent(TextOf(m_maxBust));
        if (!maxBust) return Fail(m_maxBust, "Please enter a percent from 0 to 100.");
    }
    if (!m_maxExpired->text().trimmed().isEmpty()) {
        if (!field_text::ReadNumber(TextOf(m_maxExpired))) {
            return Fail(m_maxExpired, FieldFailureMessage(FieldKind::Number));
        }
        request->maxExpiredPercent = plan::ReadPercent(TextOf(m_maxExpired));
        if (!request->maxExpiredPercent) return Fail(m_maxExpired, "Please enter a percent from 0 to 100.");
        // Max Expired is refused without a deadline in the terms, since no plan could expire.
        if (!sim::HasDeadline(request->terms)) {
            return Fail(m_maxExpired, "Please enter Rounds per Hour and Hours too: only a deadline expires.");
        }
    }
    // No member of the window has changed before this point, so each refusal above leaves the last
    // search's results and settings as they were.
    auto enumerated = plan::EnumeratePlans(*request);
    if (const auto* tooMany = std::get_if<sim::Refusal>(&enumerated)) {
        return Fail(m_bets, QString::fromStdString(tooMany->reason));
    }
    plan::PlanSet set = std::move(std::get<plan::PlanSet>(enumerated));

    // std::max keeps the index at 0 when the combo reports -1 for no current item.
    const output::ObjectiveName& objective = output::kObjectives[std::max(0, m_objective->currentIndex())];
    // These are kept for OnFinished, which reads them when the results arrive, whatever the fields
    // hold by then.
    m_request = *request;
    m_rankedBy = &objective;
    m_maxBustPercent = maxBust;
    // The calculator's own plan is taken now, so the plan marked matches the search started.
    m_own = CalculatorPlan();
    m_setLeftOut = set.leftOut;
    m_cancelled = false;
    ShowOffer();

    // A new stop source for each search: a stopped one stays stopped.
    m_stop = std::stop_source();
    const std::size_t total = set.plans.size();
    m_progress->resetFormat();
    // QtConcurrent::run stores its own copies of the request, the moved plan set and the token,
    // and the lambda gets references to those copies, so the window's members may change while it
    // runs.
    m_watcher.setFuture(QtConcurrent::run(
        [](QPromise<SearchOutcome>& promise, const plan::PlanRequest& r, const plan::PlanSet& plans,
           std::stop_token stop) {
            // A stop before the worker starts leaves no result, which OnFinished reads as a search
            // stopped without one.
            if (stop.stop_requested()) return;
            // Each plan is worth kPlanSteps on the bar: with 10 plans the range is 0 to 1000, and
            // 3 done with 1 in flight reads 400.
            promise.setProgressRange(0, static_cast<int>(plans.plans.size()) * kPlanSteps);
            plan::SearchControl control;
            control.stop = stop;
            control.progress = [&promise](const plan::SearchProgress& p) {
                const double at = (static_cast<double>(p.done) + p.inFlight) * kPlanSteps;
                promise.setProgressValueAndText(static_cast<int>(at),
                                                QString::fromStdString(output::SearchProgressText(p)));
            };
            // Each plan's own failure is its left-out reason; what is left would end the program.
            try {
                promise.addResult(SearchOutcome{plan::EvaluatePlans(r, plans, control), {}});
            } catch (const std::bad_alloc&) {
                promise.addResult(SearchOutcome{{}, "the search needs more memory than this computer has"});
            } catch (const std::exception& e) {
                promise.addResult(SearchOutcome{{}, e.what()});
            }
        },
        m_request, std::move(set), m_stop.get_token()));
    // The buttons flip only once the future is set, and the status names the count of enumerated
    // plans.
    SetSearching(true);
    m_status->setText(QString::fromUtf8("Searching %1 plans\u2026").arg(total));
}

void PlanBetsWindow::OnProgress() {
    // Once cancelled the line keeps saying Stopping.
    if (!m_searching || m_cancelled) return;
    // The plan count is the bar's maximum over kPlanSteps: a maximum of 1000 gives 10 plans.
    m_status->setText(QString::fromUtf8("Searching %1 plans\u2026 %2")
                          .arg(m_watcher.progressMaximum() / kPlanSteps)
                          .arg(m_watcher.progressText()));
}

// Only a request: the worker sees the token and returns, and OnFinished runs as usual. m_cancelled
// keeps the status at Stopping and silences the no-result message.
void PlanBetsWindow::Cancel() {
    if (!m_searching) return;
    m_cancelled = true;
    m_stop.request_stop();
    m_status->setText(QString::fromUtf8("Stopping\u2026"));
}

void PlanBetsWindow::SetSearching(bool searching) {
    m_searching = searching;
    m_searchButton->setEnabled(!searching);
    m_cancel->setEnabled(searching);
}

void PlanBetsWindow::OnFinished() {
    SetSearching(false);
    if (m_watcher.future().resultCount() == 0) {
        // A cancelled search ending without a result leaves the Stopping line in place.
        if (!m_cancelled) m_status->setText("The search stopped without a result.");
        return;
    }
    // takeResult moves the outcome out of the future, which is why the destructor goes by
    // m_searching instead of the future's state.
    SearchOutcome outcome = m_watcher.future().takeResult();
    if (!outcome.failure.empty()) {
        m_status->setText(QString::fromStdString("The search failed: " + outcome.failure + "."));
        return;
    }
    m_search = std::move(outcome.search);

    // The counts while the search still holds its plans; then the plans go to the ranking, the
    // only copy the window keeps.
    const std::size_t answered = m_search.plans.size() + (m_search.leftOut - m_setLeftOut);
    plan::Ranking counted;
    if (m_maxBustPercent) {
        counted.aboveMaxBust = static_cast<std::size_t>(
            std::count_if(m_search.plans.begin(), m_search.plans.end(),
                          [&](const plan::PlanFigures& f) { return !(f.lostPercent <= *m_maxBustPercent); }));
    }
    std::string status =
        output::PlanCounts({&m_request, &m_search, &counted, m_rankedBy, m_maxBustPercent, m_own, {}}) + ".";
    // The plans move into the ranking; the next line puts the moved-from vector in a known empty
    // state.
    plan::Ranking ranking = plan::RankPlans(std::move(m_search.plans), m_rankedBy->objective, m_maxBustPercent);
    m_search.plans = {};
    m_model->SetRanking(std::move(ranking), m_request);
    m_table->sortByColumn(0, Qt::AscendingOrder);
    // Every column is stretched again because a new ranking may add or drop the game column, which
    // alone fits its contents.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    if (m_model->GameColumn() >= 0) {
        m_table->horizontalHeader()->setSectionResizeMode(m_model->GameColumn(), QHeaderView::ResizeToContents);
    }
    const plan::Ranking& ranked = m_model->Ranking();

    // Done of all, or of what a Cancel left: never a full bar for a search cut short.
    m_progress->setRange(0, static_cast<int>(m_search.total));
    m_progress->setValue(static_cast<int>(answered));
    m_progress->setFormat(m_search.total > 0 ? "%v of %m plans" : "no plans");

    // The rank is zero-based, hence the +1 when it is written below; nullopt when the calculator's
    // plan is not ranked or could not be read.
    const std::optional<std::size_t> own = output::RankOf(ranked, m_own);
    m_chartSvg = output::RiskRewardChartSvg(m_request, ranked, m_rankedBy->words, own);
    m_chart->load(QByteArray::fromStdString(m_chartSvg));
    m_chart->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);

    status += ranked.plans.empty() ? " No plan to rank." : " Frontier plans are marked *.";
    if (m_own) {
        status += "\nYour plan (" + output::DescribePlan(*m_own) + "): ";
        status += own ? "rank " + std::to_string(*own + 1) + " of " + std::to_string(ranked.plans.size())
                      : std::string("not among the plans ranked");
        status += ".";
    }
    m_status->setText(QString::fromStdString(status));
}

void PlanBetsWindow::UseThisPlan() {
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty()) return;
    const int row = rows.front().row();
    // A row outside the model's rows is ignored.
    if (row < 0 || row >= m_model->rowCount()) return;
    const plan::Plan& p = m_model->PlanAt(row).plan;
    // A flat plan switches the calculator's rule off, as its defaults do.
    const std::pair<int, std::int32_t> fields[] = {{IDC_BET, p.bet},
                                                   {IDC_NEW_BET, p.Flat() ? sim::kBetSwitchOff : p.newBet},
                                                   {IDC_ON_BALANCE, p.Flat() ? sim::kBetSwitchOff : p.onBalance}};
    // A control that cannot be found is skipped, and the others are still written.
    for (const auto& [id, value] : fields) {
        if (platform::CWnd* control = m_calculator.GetDlgItem(id))
            control->SetWindowText(field_text::WriteSigned(value));
    }
}

}  // namespace dravolin::ui
