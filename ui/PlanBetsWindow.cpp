#include "ui/PlanBetsWindow.h"

#include "output/PlanOutput.h"
#include "output/RunText.h"
#include "plan/PlanList.h"
#include "platform/Wnd.h"
#include "platform/text/FieldText.h"
#include "sim/OfferTerms.h"
#include "ui/PlanTableModel.h"
#include "ui/Warning.h"
#include "ui/resource.h"

#include <QAbstractButton>
#include <QAction>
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
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <variant>

namespace dravolin::ui {

using field_text::FieldKind;
using sim::OfferTerms;
using sim::SimParams;

namespace {

enum class Read { kUnsigned, kSigned, kNumber, kCheck };

FieldKind KindOf(Read read) {
    switch (read) {
    case Read::kUnsigned: return FieldKind::Unsigned;
    case Read::kSigned: return FieldKind::Signed;
    default: return FieldKind::Number;
    }
}

QString Failure(FieldKind kind) { return QString::fromUtf8(field_text::FailureMessage(kind).data(),
                                                           static_cast<qsizetype>(field_text::FailureMessage(kind).size())); }

std::string TextOf(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

// A field of the calculator the offer is read from.
struct PlanBetsWindow::OfferField {
    int id;
    Read read;
    std::variant<std::uint32_t SimParams::*, std::int32_t SimParams::*, double SimParams::*> member;
};

// In the calculator's exchange order, so that the field it would complain of first comes first.
const PlanBetsWindow::OfferField PlanBetsWindow::kOfferFields[] = {
    {IDC_HOUSE_EDGE, Read::kNumber, &SimParams::houseEdge},
    {IDC_BONUS, Read::kUnsigned, &SimParams::bonus},
    {IDC_DEPOSIT, Read::kUnsigned, &SimParams::deposit},
    {IDC_WR, Read::kUnsigned, &SimParams::wagerMultiple},
    {IDC_WR_DEPOSIT, Read::kCheck, &SimParams::wagerOnDeposit},
    {IDC_WR_BONUS, Read::kCheck, &SimParams::wagerOnBonus},
    {IDC_STICKY, Read::kCheck, &SimParams::stickyBonus},
    {IDC_NUM_SIMULATIONS, Read::kSigned, &SimParams::simulationCount},
};

// A term of the offer, read as the calculator reads its unsigned fields.
struct PlanBetsWindow::TermsField {
    QLineEdit* PlanBetsWindow::*edit;
    std::uint32_t OfferTerms::*member;
};

const PlanBetsWindow::TermsField PlanBetsWindow::kTermsFields[] = {
    {&PlanBetsWindow::m_contribution, &OfferTerms::contributionPercent},
    {&PlanBetsWindow::m_maxCashout, &OfferTerms::maxCashout},
    {&PlanBetsWindow::m_maxBet, &OfferTerms::maxBet},
};

PlanBetsWindow::PlanBetsWindow(platform::CWnd& calculator, QWidget* parent)
    : QWidget(parent, Qt::Window), m_calculator(calculator) {
    setObjectName("PlanBetsWindow");
    setWindowTitle("Plan Bets - Dravolin");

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
    m_contribution = edit("contribution", "100", "The whole percent of each bet that counts toward the wagering.");
    m_maxCashout = edit("maxCashout", "0", "The most cash a player may keep; 0: no cap.");
    m_maxBet = edit("maxBet", "0", "The largest bet the offer allows; 0: no limit.");
    m_bets = edit("bets", "1-10", "The bets to try.");
    m_newBets = edit("newBets", "", "Bets to switch to, with On Balances; empty for flat bets only.");
    m_onBalances = edit("onBalances", "", "Balances to switch on, with New Bets; empty for flat bets only.");
    m_maxBust = edit("maxBust", "", "Leave out plans whose bust rate is above this; empty: none.");
    m_objective = new QComboBox(this);
    m_objective->setObjectName("objective");
    for (const output::ObjectiveName& o : output::kObjectives) m_objective->addItem(QString::fromUtf8(o.words));

    auto* form = new QGridLayout;
    const auto row = [this, form](int r, int c, const char* label, QWidget* field) {
        auto* l = new QLabel(QString::fromUtf8(label), this);
        l->setBuddy(field);
        form->addWidget(l, r, 2 * c);
        form->addWidget(field, r, 2 * c + 1);
    };
    row(0, 0, "Contribution (%):", m_contribution);
    row(0, 1, "Max Cash-out ($):", m_maxCashout);
    row(0, 2, "Max Bet ($):", m_maxBet);
    row(1, 0, "Bets ($):", m_bets);
    row(1, 1, "New Bets ($):", m_newBets);
    row(1, 2, "On Balances ($):", m_onBalances);
    row(2, 0, "Rank by:", m_objective);
    row(2, 1, "Max Bust (%):", m_maxBust);
    auto* hint = new QLabel(
        "Plan lists: values, ranges and stepped ranges, joined by commas, such as 1,2,5 or 1-200 or 10-100/10.", this);
    hint->setWordWrap(true);

    m_searchButton = new QPushButton("Search", this);
    m_searchButton->setObjectName("search");
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("cancel");
    m_cancel->setEnabled(false);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName("progress");
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_status = new QLabel(this);
    m_status->setObjectName("status");
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    connect(m_searchButton, &QPushButton::clicked, this, &PlanBetsWindow::Search);
    connect(m_cancel, &QPushButton::clicked, this, &PlanBetsWindow::Cancel);

    m_model = new PlanTableModel(this);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_model);
    m_sorted->setSortRole(Qt::UserRole);
    m_table = new QTableView(this);
    m_table->setObjectName("plans");
    m_table->setModel(m_sorted);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(0, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_chart = new QSvgWidget(this);
    m_chart->setObjectName("riskReward");
    m_chart->setMinimumSize(320, 200);
    auto* split = new QSplitter(this);
    split->addWidget(m_table);
    split->addWidget(m_chart);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    split->setSizes({620, 540});

    m_use = new QPushButton("Use This Plan", this);
    m_use->setObjectName("useThisPlan");
    m_use->setEnabled(false);
    m_use->setToolTip("Puts the selected plan's bet, new bet and on balance into the calculator.");
    auto* close = new QPushButton("Close", this);
    connect(m_use, &QPushButton::clicked, this, &PlanBetsWindow::UseThisPlan);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QAction(this);   // Escape closes it, as it closes the calculator
    escape->setShortcut(QKeySequence::Cancel);
    connect(escape, &QAction::triggered, this, &QWidget::close);
    addAction(escape);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_use->setEnabled(m_table->selectionModel()->hasSelection()); });

    connect(&m_watcher, &QFutureWatcherBase::finished, this, &PlanBetsWindow::OnFinished);
    connect(&m_watcher, &QFutureWatcherBase::progressRangeChanged, m_progress, &QProgressBar::setRange);
    connect(&m_watcher, &QFutureWatcherBase::progressValueChanged, m_progress, &QProgressBar::setValue);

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
    layout->addWidget(split, 1);
    layout->addLayout(bottom);
    resize(1180, 720);
}

PlanBetsWindow::~PlanBetsWindow() {
    m_stop.request_stop();
    m_watcher.waitForFinished();
}

bool PlanBetsWindow::event(QEvent* event) {
    // The calculator's fields may have changed while this window was away.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) ShowOffer();
    return QWidget::event(event);
}

void PlanBetsWindow::Fail(QWidget* field, const QString& message) {
    ShowWarning(this, message);
    // As the calculator does: the field that failed gets the focus, its text selected.
    field->window()->activateWindow();
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
}

std::optional<plan::PlanRequest> PlanBetsWindow::ReadOffer(bool quiet) {
    plan::PlanRequest request;
    const auto fail = [&](QWidget* field, const QString& message) {
        if (!quiet) Fail(field, message);
        return std::nullopt;
    };
    for (const OfferField& f : kOfferFields) {
        platform::CWnd* control = m_calculator.GetDlgItem(f.id);
        if (control == nullptr || control->m_hWnd == nullptr) return std::nullopt;
        if (f.read == Read::kCheck) {
            const auto* box = qobject_cast<const QAbstractButton*>(control->m_hWnd);
            request.offer.*std::get<std::int32_t SimParams::*>(f.member) = box != nullptr && box->isChecked() ? 1 : 0;
            continue;
        }
        std::string text;
        control->GetWindowText(text);
        bool read = false;
        std::visit(
            [&](auto member) {
                auto& value = request.offer.*member;
                using T = std::decay_t<decltype(value)>;
                std::optional<T> got;
                if constexpr (std::is_same_v<T, double>) got = field_text::ReadNumber(text);
                if constexpr (std::is_same_v<T, std::uint32_t>) got = field_text::ReadUnsigned(text);
                if constexpr (std::is_same_v<T, std::int32_t>) got = field_text::ReadSigned(text);
                if (got) value = *got;
                read = got.has_value();
            },
            f.member);
        if (!read) return fail(control->m_hWnd, Failure(KindOf(f.read)));
    }
    if (request.offer.simulationCount <= 0) {
        return fail(m_calculator.GetDlgItem(IDC_NUM_SIMULATIONS)->m_hWnd,
                    "Please enter at least 1 in Num of Simulations: the planner weighs its halfway groups by it.");
    }
    for (const TermsField& f : kTermsFields) {
        QLineEdit* edit = this->*f.edit;
        const std::optional<std::uint32_t> value = field_text::ReadUnsigned(TextOf(edit));
        if (!value) return fail(edit, Failure(FieldKind::Unsigned));
        request.terms.*f.member = *value;
    }
    // A bet of 0 leaves only the contribution to judge: the plans' bets are judged one by one.
    SimParams noBet = request.offer;
    noBet.bet = 0;
    if (const std::optional<sim::Refusal> refusal = sim::CheckTerms({noBet, request.terms})) {
        return fail(m_contribution, QString::fromStdString(refusal->reason));
    }
    return request;
}

bool PlanBetsWindow::ReadLists(plan::PlanRequest& request) {
    const std::pair<QLineEdit*, std::vector<std::int32_t>*> lists[] = {
        {m_bets, &request.bets}, {m_newBets, &request.newBets}, {m_onBalances, &request.onBalances}};
    for (const auto& [edit, values] : lists) {
        if (edit != m_bets && edit->text().trimmed().isEmpty()) continue;
        const auto parsed = plan::ParsePlanList(TextOf(edit));
        if (const auto* refusal = std::get_if<sim::Refusal>(&parsed)) {
            Fail(edit, QString::fromStdString(refusal->reason));
            return false;
        }
        *values = std::get<std::vector<std::int32_t>>(parsed);
    }
    if (request.newBets.empty() != request.onBalances.empty()) {
        // The list that is missing gets the focus.
        Fail(request.newBets.empty() ? m_newBets : m_onBalances,
             "Give New Bets and On Balances together, or neither for flat bets only.");
        return false;
    }
    return true;
}

std::optional<plan::Plan> PlanBetsWindow::CalculatorPlan() const {
    std::string bet, newBet, onBalance;
    const std::pair<int, std::string*> fields[] = {{IDC_BET, &bet}, {IDC_NEW_BET, &newBet}, {IDC_ON_BALANCE, &onBalance}};
    for (const auto& [id, text] : fields) {
        const platform::CWnd* control = m_calculator.GetDlgItem(id);
        if (control == nullptr) return std::nullopt;
        control->GetWindowText(*text);
    }
    const std::optional<std::uint32_t> b = field_text::ReadUnsigned(bet);
    const std::optional<std::int32_t> n = field_text::ReadSigned(newBet);
    const std::optional<std::int32_t> o = field_text::ReadSigned(onBalance);
    if (!b || !n || !o || *b > static_cast<std::uint32_t>(plan::kListMax)) return std::nullopt;
    SimParams params;
    params.bet = *b;
    params.newBet = *n;
    params.newBetBalance = *o;
    return plan::PlanOf(params);
}

void PlanBetsWindow::ShowOffer() {
    if (const std::optional<plan::PlanRequest> request = ReadOffer(true)) {
        m_offer->setText(QString::fromStdString("Offer, from the calculator: " +
                                                output::OfferCaption(request->offer, request->terms) +
                                                "; halfway groups of " +
                                                std::to_string(request->offer.simulationCount) + " players"));
    } else {
        m_offer->setText("Offer, from the calculator: a field does not read; Search says which.");
    }
}

void PlanBetsWindow::Search() {
    if (m_searching) return;
    std::optional<plan::PlanRequest> request = ReadOffer(false);
    if (!request || !ReadLists(*request)) return;
    std::optional<double> maxBust;
    if (!m_maxBust->text().trimmed().isEmpty()) {
        maxBust = field_text::ReadNumber(TextOf(m_maxBust));
        if (!maxBust) return Fail(m_maxBust, Failure(FieldKind::Number));
        if (*maxBust < 0.0 || *maxBust > 100.0) return Fail(m_maxBust, "Please enter a percent from 0 to 100.");
    }
    auto enumerated = plan::EnumeratePlans(*request);
    if (const auto* tooMany = std::get_if<sim::Refusal>(&enumerated)) {
        return Fail(m_bets, QString::fromStdString(tooMany->reason));
    }
    plan::PlanSet set = std::move(std::get<plan::PlanSet>(enumerated));

    const output::ObjectiveName& objective = output::kObjectives[std::max(0, m_objective->currentIndex())];
    m_request = *request;
    m_rankedBy = &objective;
    m_maxBustPercent = maxBust;
    m_own = CalculatorPlan();
    ShowOffer();

    m_stop = std::stop_source();
    const std::size_t total = set.plans.size();
    m_watcher.setFuture(QtConcurrent::run(
        [](QPromise<plan::SearchResult>& promise, const plan::PlanRequest& r, const plan::PlanSet& plans,
           std::stop_token stop) {
            promise.setProgressRange(0, static_cast<int>(plans.plans.size()));
            plan::SearchControl control;
            control.stop = stop;
            control.progress = [&promise](std::size_t done, std::size_t) {
                promise.setProgressValue(static_cast<int>(done));
            };
            promise.addResult(plan::EvaluatePlans(r, plans, control));
        },
        m_request, std::move(set), m_stop.get_token()));
    SetSearching(true);
    m_status->setText(QString::fromUtf8("Searching %1 plans\u2026").arg(total));
}

void PlanBetsWindow::Cancel() {
    if (!m_searching) return;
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
    if (m_watcher.future().resultCount() == 0) return;
    m_search = m_watcher.future().result();
    m_ranking = plan::RankPlans(m_search.plans, m_rankedBy->objective, m_maxBustPercent);
    m_model->SetPlans(m_ranking.plans);
    m_table->sortByColumn(0, Qt::AscendingOrder);
    m_progress->setRange(0, 1);
    m_progress->setValue(1);

    const output::PlanReport report{&m_request, &m_search, &m_ranking, m_rankedBy, m_maxBustPercent, m_own, {}};
    const std::optional<std::size_t> own = output::RankOf(m_ranking, m_own);
    m_chartSvg = output::RiskRewardChartSvg(m_request, m_ranking, m_rankedBy->words, own);
    m_chart->load(QByteArray::fromStdString(m_chartSvg));
    m_chart->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);

    std::string status = output::PlanCounts(report) + ".";
    status += m_ranking.plans.empty() ? " No plan to rank." : " Frontier plans are marked *.";
    if (m_own) {
        status += "\nYour plan (" + output::DescribePlan(*m_own) + "): ";
        status += own ? "rank " + std::to_string(*own + 1) + " of " + std::to_string(m_ranking.plans.size())
                      : std::string("not among the plans ranked");
        status += ".";
    }
    m_status->setText(QString::fromStdString(status));
}

void PlanBetsWindow::UseThisPlan() {
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty()) return;
    const int row = m_sorted->mapToSource(rows.front()).row();
    if (row < 0 || static_cast<std::size_t>(row) >= m_model->Plans().size()) return;
    const plan::Plan& p = m_model->Plans()[static_cast<std::size_t>(row)].plan;
    // A flat plan switches the calculator's rule off, as its defaults do.
    const std::pair<int, std::int32_t> fields[] = {{IDC_BET, p.bet},
                                                   {IDC_NEW_BET, p.Flat() ? sim::kBetSwitchOff : p.newBet},
                                                   {IDC_ON_BALANCE, p.Flat() ? sim::kBetSwitchOff : p.onBalance}};
    for (const auto& [id, value] : fields) {
        if (platform::CWnd* control = m_calculator.GetDlgItem(id)) control->SetWindowText(field_text::WriteSigned(value));
    }
}

}  // namespace dravolin::ui
