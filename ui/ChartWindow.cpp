#include "ui/ChartWindow.h"

#include "chart/HistogramChart.h"
#include "ui/ExactAnswer.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QVBoxLayout>

namespace dravolin::ui {
namespace {

const char* const kEmptyNote = "The chart fills after the first run.";

QString NoteFor(const output::RunOutput* run, const ExactAnswer& exact) {
    if (run == nullptr) return QString::fromUtf8(kEmptyNote);
    switch (exact.GetState()) {
    case ExactAnswer::State::kReady:
        return QStringLiteral("The blue line shows the exact shares for independent rounds.");
    case ExactAnswer::State::kRefused: return QString::fromStdString("No exact line: " + exact.Refusal() + ".");
    case ExactAnswer::State::kComputing:
        return QString::fromUtf8("Working out the exact shares\u2026 %1 %").arg(exact.Percent());
    case ExactAnswer::State::kNone: break;
    }
    return {};
}

}  // namespace

ChartWindow::ChartWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("ChartWindow");
    setWindowTitle("Chart - Dravolin");
    m_chart = new QSvgWidget(this);
    m_chart->setObjectName("chart");
    m_chart->setMinimumSize(480, 280);
    m_note = new QLabel(this);
    m_note->setObjectName("note");
    m_note->setWordWrap(true);
    m_note->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(this);
    m_save = buttons->addButton(QString::fromUtf8("Save Chart\u2026"), QDialogButtonBox::ActionRole);
    m_save->setObjectName("save");
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (onSave) onSave();
    });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QAction(this);  // Escape closes it, as it closes the calculator
    escape->setShortcut(QKeySequence::Cancel);
    connect(escape, &QAction::triggered, this, &QWidget::close);
    addAction(escape);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_note, 1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_chart, 1);
    layout->addLayout(bottom);
    resize(980, 640);
}

std::string ChartWindow::ChartSvg(const output::RunOutput* run, const exact::ExactResults* exact) {
    if (run == nullptr) {
        // No players yet: every bar is empty, the legend still names the colours.
        sim::SimParams none = sim::kDialogDefaults;
        none.simulationCount = 0;
        return chart::HistogramSvg(none, sim::SimResults{}, nullptr, {.caption = kEmptyNote, .title = "No run yet"});
    }
    return chart::HistogramSvg(
        run->params, run->results, exact,
        {.standardErrors = true, .caption = output::RunCaption(run->params, sim::kNoTerms, run->seed)});
}

void ChartWindow::Show(const output::RunOutput* run, const ExactAnswer& exact) {
    std::string svg = ChartSvg(run, run != nullptr ? exact.Result() : nullptr);
    if (svg != m_svg) {
        m_svg = std::move(svg);
        m_chart->load(QByteArray::fromStdString(m_svg));
        // Loading replaces the document, and with it the way it fits the widget.
        m_chart->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
    }
    m_note->setText(NoteFor(run, exact));
    m_save->setEnabled(run != nullptr);
}

QString ChartWindow::Note() const { return m_note->text(); }

}  // namespace dravolin::ui
