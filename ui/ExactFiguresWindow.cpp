#include "ui/ExactFiguresWindow.h"

#include "decimal/DecimalText.h"
#include "platform/text/FieldText.h"
#include "sim/constants.h"
#include "ui/ExactAnswer.h"

#include <QApplication>
#include <QClipboard>
#include <QAction>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace dravolin::ui {
namespace {

using field_text::WriteNumber;

// One row of the table: a figure of the run and of the exact answer, with standard errors where
// a run of that size has them.
struct FigureRow {
    const char* name;
    std::optional<double> run, runError, exact, exactError;
};

std::string error(std::optional<double> e) { return e ? decimal::FormatGeneralHalfUp(*e, 2) : ""; }

// How many standard errors of the exact model the run lies from the exact value.
std::string apart(const FigureRow& row) {
    if (!row.run || !row.exact || !row.exactError) return "";
    const double z = (*row.run - *row.exact) / *row.exactError;
    return std::isfinite(z) ? decimal::FormatFixedHalfUp(z, 2) : "";
}

std::vector<FigureRow> rows(const output::RunOutput& run, const exact::ExactResults* x) {
    const sim::SimResults& r = run.results;
    const auto exact = [x](double exact::ExactResults::*field) -> std::optional<double> {
        if (x == nullptr) return std::nullopt;
        return x->*field;
    };
    const auto exactError = [x](double sim::FigureErrors::*field) -> std::optional<double> {
        if (x == nullptr) return std::nullopt;
        return x->standardErrors.*field;
    };
    using E = exact::ExactResults;
    using F = sim::FigureErrors;
    std::vector<FigureRow> table = {
        {"P (Win)", r.winProbability, {}, exact(&E::winProbability), {}},
        {"Rounds", static_cast<double>(r.rounds), {}, x != nullptr ? std::optional<double>(x->rounds) : std::nullopt, {}},
        {"Average Wins ($)", r.averageWin, run.errors.averageWin, exact(&E::averageWin), exactError(&F::averageWin)},
        {"Lost (%)", r.lostPercent, run.errors.lostPercent, exact(&E::lostPercent), exactError(&F::lostPercent)},
        {"In Range (%)", r.inRangePercent, run.errors.inRangePercent, exact(&E::inRangePercent),
         exactError(&F::inRangePercent)},
        {"New Bet Sets (%)", r.newBetPercent, run.errors.newBetPercent, exact(&E::newBetPercent),
         exactError(&F::newBetPercent)},
        {"Profit (%)", run.figures.profitPercent, run.figureErrors.profitPercent, exact(&E::profitPercent),
         x != nullptr ? std::optional<double>(x->offerStandardErrors.profitPercent) : std::nullopt},
        {"Wagered ($)", run.figures.averageWagered, {}, exact(&E::averageWagered), {}},
        {"SD of Net Win ($)", {}, {}, exact(&E::netWinSD), {}},
    };
    const std::pair<const char*, double exact::NetWinPercentiles::*> percentiles[] = {
        {"Net Win P10 ($)", &exact::NetWinPercentiles::p10}, {"Net Win P25 ($)", &exact::NetWinPercentiles::p25},
        {"Net Win P50 ($)", &exact::NetWinPercentiles::p50}, {"Net Win P75 ($)", &exact::NetWinPercentiles::p75},
        {"Net Win P90 ($)", &exact::NetWinPercentiles::p90}};
    for (const auto& [name, field] : percentiles) {
        table.push_back({name, {}, {}, x != nullptr ? std::optional<double>(x->netWinPercentiles.*field) : std::nullopt, {}});
    }
    table.push_back({"Wagering Cost ($)", {}, {}, exact(&E::wageringCost), {}});
    return table;
}

// Characters, not bytes: the headings hold a "±".
std::size_t charCount(const std::string& text) {
    std::size_t n = 0;
    for (const unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

std::string padRight(const std::string& text, std::size_t to) {
    return text + std::string(to > charCount(text) ? to - charCount(text) : 0, ' ');
}

}  // namespace

std::string ExactFiguresWindow::FiguresText(const output::RunOutput& run, const exact::ExactResults* exact,
                                            std::string_view state) {
    std::vector<std::array<std::string, 6>> cells;
    cells.push_back({"Figure", "Run", "\u00B1 SE", "Exact", "\u00B1 SE", "Apart (SE)"});
    const auto number = [](std::optional<double> v) { return v ? WriteNumber(*v) : std::string(); };
    for (const FigureRow& row : rows(run, exact)) {
        cells.push_back({row.name, number(row.run), error(row.runError), number(row.exact), error(row.exactError),
                         apart(row)});
    }
    std::array<std::size_t, 6> widths{};
    for (const auto& line : cells) {
        for (std::size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], charCount(line[c]));
    }

    std::string text = "Run: " + output::RunCaption(run.params, sim::kNoTerms, run.seed) + "\n";
    text += "Exact: " + std::string(state) + "\n\n";
    for (const auto& line : cells) {
        std::string out;
        for (std::size_t c = 0; c < line.size(); ++c) out += padRight(line[c], widths[c] + (c + 1 < line.size() ? 3 : 0));
        while (!out.empty() && out.back() == ' ') out.pop_back();
        text += out + "\n";
    }
    text += "\nStandard errors: those of a run of " + field_text::WriteSigned(run.params.simulationCount) +
            " players.\nApart: the run's distance from the exact value, in the exact model's standard errors.\n";
    if (!run.errorsValid) {
        text += "The run drew more than the generator's period of 2^31 draws: its own standard errors are "
                "understated.\n";
    }
    return text;
}

ExactFiguresWindow::ExactFiguresWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("ExactFiguresWindow");
    setWindowTitle("Exact Figures - Dravolin");
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName("figures");
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* copy = buttons->addButton("Copy", QDialogButtonBox::ActionRole);
    copy->setObjectName("copy");
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(Text()); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QAction(this);   // Escape closes it, as it closes the calculator
    escape->setShortcut(QKeySequence::Cancel);
    connect(escape, &QAction::triggered, this, &QWidget::close);
    addAction(escape);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addWidget(buttons);
    resize(820, 460);
}

void ExactFiguresWindow::Show(const output::RunOutput& run, const ExactAnswer& exact) {
    std::string state;
    switch (exact.GetState()) {
    case ExactAnswer::State::kReady:
        state = "independent rounds, p = " + std::to_string(exact.Result()->winThreshold) + "/" +
                std::to_string(sim::kDrawCount);
        break;
    case ExactAnswer::State::kRefused: state = "none: " + exact.Refusal(); break;
    case ExactAnswer::State::kComputing:
        state = "being worked out\u2026 " + std::to_string(exact.Percent()) + " %";
        break;
    case ExactAnswer::State::kNone: state = "none yet"; break;
    }
    const QString text = QString::fromStdString(FiguresText(run, exact.Result(), state));
    if (text != m_text->toPlainText()) m_text->setPlainText(text);
}

QString ExactFiguresWindow::Text() const { return m_text->toPlainText(); }

}  // namespace dravolin::ui
