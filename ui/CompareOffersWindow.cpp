/*
 * Keeps the compared offers in m_offers and rebuilds the whole table and chart from them in Show
 * after every change: Add, Remove and Rename each edit the list and then call Show. Offer files
 * take a longer path: OpenOffer reads and checks the file, then starts m_answer on a worker
 * thread. Each changed signal of m_answer reaches ShowAnswer, which updates the status row and,
 * once the answer is ready, passes it to Add and drops it. The file and name dialogs are held as
 * functions that SetOfferChooser and SetNameAsker replace. Show finds the action buttons again by
 * their object names.
 */
#include "ui/CompareOffersWindow.h"

#include "chart/NetWinChart.h"
#include "decimal/DecimalText.h"
#include "ui/OpenedOffer.h"
#include "ui/Warning.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace dravolin::ui {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A missing value shows as "-" and an infinite or NaN one as "n/a". Any other value is written by
// FormatFixedHalfUp with two decimals.
QString Cell(std::optional<double> value) {
    if (!value) return "-";
    if (!std::isfinite(*value)) return "n/a";
    return Q(decimal::FormatFixedHalfUp(*value, 2));
}

}  // namespace

CompareOffersWindow::CompareOffersWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("CompareOffersWindow");
    setWindowTitle("Compare Offers - Dravolin");
    // The default chooser. An empty path means cancelled, and the Open button then does nothing.
    m_chooseOffer = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, "Open Offer", QString(), "Offers (*.json);;All files (*)");
    };
    // The default asker. QInputDialog returns an empty string on cancel, and the rename handler
    // then skips Rename.
    m_askName = [](QWidget* owner, const QString& current) {
        return QInputDialog::getText(owner, "Rename", "Name of the offer:", QLineEdit::Normal, current);
    };
    m_table = new QTableWidget(this);
    m_table->setObjectName("comparison");
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Each column is one offer, so whole columns are selected, and Selected reads the left column
    // of the selection.
    m_table->setSelectionBehavior(QAbstractItemView::SelectColumns);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_chart = new QSvgWidget(this);
    m_chart->setObjectName("netWin");
    m_chart->setMinimumSize(480, 280);
    m_status = new QLabel(this);
    m_status->setObjectName("status");
    m_status->setWordWrap(true);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName("progress");
    m_progress->setRange(0, 100);
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("cancel");
    // The progress bar and Cancel stay hidden until ShowAnswer sees kComputing.
    m_progress->hide();
    m_cancel->hide();
    // Drop stops the worker, and its changed signal already reaches ShowAnswer. With the state
    // back at kNone, ShowAnswer only hides the progress row and leaves the status text set here.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_answer.Drop();
        m_status->setText("Stopped: the offer was not added.");
        ShowAnswer();
    });

    auto* buttons = new QDialogButtonBox(this);
    // Each action button gets an object name here, because Show looks the buttons up by name to
    // enable or disable them.
    const auto add = [&](const QString& text, const char* name, const QString& tip) {
        QPushButton* button = buttons->addButton(text, QDialogButtonBox::ActionRole);
        button->setObjectName(name);
        button->setToolTip(tip);
        return button;
    };
    QPushButton* remove = add("Remove", "remove", "Removes the offer of the column selected.");
    QPushButton* rename = add(QString::fromUtf8("Rename\u2026"), "rename", "Renames the offer of the column selected.");
    QPushButton* open = add(QString::fromUtf8("Open Offer\u2026"), "openOffer",
                            "Adds an offer file, as dravolin-cli --offer reads it, worked out exactly.");
    QPushButton* copy =
        add("Copy", "copy", "Copies the table as tab-separated text, every number in full (Ctrl+Shift+C).");
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    // With nothing selected, Selected picks the last column. With no offers it gives -1, which
    // Remove ignores.
    connect(remove, &QPushButton::clicked, this, [this] { Remove(Selected()); });
    connect(rename, &QPushButton::clicked, this, [this] {
        const int column = Selected();
        // A column of -1 means there are no offers. A null asker leaves the name unchanged.
        if (column < 0 || !m_askName) return;
        const QString name = m_askName(this, Q(m_offers[static_cast<std::size_t>(column)].name));
        if (!name.isEmpty()) Rename(column, name);
    });
    connect(open, &QPushButton::clicked, this, [this] {
        const QString path = m_chooseOffer ? m_chooseOffer(this) : QString();
        if (!path.isEmpty()) OpenOffer(path);
    });
    // With no offers the clipboard is left as it was.
    const auto copyAll = [this] {
        if (!m_offers.empty()) QApplication::clipboard()->setText(CopyText());
    };
    connect(copy, &QPushButton::clicked, this, copyAll);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // QAction's default shortcut context is the window, so Ctrl+Shift+C works from any widget in
    // it.
    auto* copyKey = new QAction(this);
    copyKey->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    connect(copyKey, &QAction::triggered, this, copyAll);
    addAction(copyKey);
    auto* escape = new QAction(this);
    escape->setShortcut(QKeySequence::Cancel);
    connect(escape, &QAction::triggered, this, &QWidget::close);
    addAction(escape);
    // Every state or percent change of the answer reaches ShowAnswer.
    connect(&m_answer, &ExactAnswer::changed, this, &CompareOffersWindow::ShowAnswer);

    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(m_status, 1);
    statusRow->addWidget(m_progress);
    statusRow->addWidget(m_cancel);
    // The table sits above the chart, and neither can be collapsed to nothing.
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_table);
    split->addWidget(m_chart);
    split->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(statusRow);
    layout->addWidget(buttons);
    resize(980, 820);
    // This fills the empty table, disables the buttons and shows the hint. It must come after the
    // buttons are made, since Show finds them by name.
    Show();
}

// Returns the left column of the first selected range. With no selection it returns the newest
// offer's column, and -1 when there are none. For example, three offers with nothing selected give
// 2.
int CompareOffersWindow::Selected() const {
    const QList<QTableWidgetSelectionRange> ranges = m_table->selectedRanges();
    if (!ranges.isEmpty()) return ranges.front().leftColumn();
    return m_offers.empty() ? -1 : static_cast<int>(m_offers.size()) - 1;
}

void CompareOffersWindow::Add(output::ComparedOffer offer) {
    m_offers.push_back(std::move(offer));
    Show();
}

void CompareOffersWindow::Remove(int column) {
    // Out-of-range columns, -1 included, are ignored without a Show.
    if (column < 0 || column >= static_cast<int>(m_offers.size())) return;
    m_offers.erase(m_offers.begin() + column);
    Show();
}

void CompareOffersWindow::Rename(int column, const QString& name) {
    if (column < 0 || column >= static_cast<int>(m_offers.size())) return;
    m_offers[static_cast<std::size_t>(column)].name = name.toStdString();
    Show();
}

// There are two checks before any work. The file must read as an offer, and then its terms must
// give run inputs. If either fails, a warning is shown, nothing is started and the result is
// false. The second warning is prefixed with the path in native separators.
bool CompareOffersWindow::OpenOffer(const QString& path) {
    const std::variant<OpenedOffer, QString> read = ReadOpenedOffer(path);
    if (const auto* why = std::get_if<QString>(&read)) {
        ShowWarning(this, *why);
        return false;
    }
    const OpenedOffer& opened = std::get<OpenedOffer>(read);
    const std::variant<sim::RunInputs, QString> inputs = InputsOf(opened);
    if (const auto* why = std::get_if<QString>(&inputs)) {
        ShowWarning(this, QDir::toNativeSeparators(path) + ": " + *why);
        return false;
    }
    // The column's name is the offer's own name or, failing that, the file name. For example, a
    // nameless "dir/high.json" becomes "high.json".
    m_opening = opened.name.empty() ? QFileInfo(path).fileName().toStdString() : opened.name;
    // Start drops any answer still being worked out, so opening another file first replaces it
    // under the new m_opening.
    m_answer.Start(std::get<sim::RunInputs>(inputs));
    ShowAnswer();
    return true;
}

// Runs on every changed signal and after OpenOffer. A ready answer becomes a new column through
// Add and is then dropped, so the state returns to kNone and a later call cannot add it twice. A
// refusal stays in the status line after the drop. Drop's own changed signal re-enters here with
// kNone, which only hides the progress row.
void CompareOffersWindow::ShowAnswer() {
    const ExactAnswer::State state = m_answer.GetState();
    const bool computing = state == ExactAnswer::State::kComputing;
    m_progress->setVisible(computing);
    m_cancel->setVisible(computing);
    // Percent is 0 after a drop and 100 once the answer has finished.
    m_progress->setValue(m_answer.Percent());
    if (computing) {
        m_status->setText(QString::fromUtf8("Working out %1 exactly\u2026").arg(Q(m_opening)));
    } else if (state == ExactAnswer::State::kReady) {
        // The column takes the opened name, the inputs and the exact results, with the third
        // member left empty.
        Add({m_opening, m_answer.Inputs(), std::nullopt, *m_answer.Result()});
        m_answer.Drop();
        m_status->clear();
    } else if (state == ExactAnswer::State::kRefused) {
        m_status->setText(Q(m_opening + ": no exact answer: " + m_answer.Refusal()));
        m_answer.Drop();
    }
}

// Rebuilds everything from m_offers. There is one column per offer, headed by its name, and one
// row per figure that ComparedFigures picks for these offers.
void CompareOffersWindow::Show() {
    const std::vector<const output::Figure*> figures = output::ComparedFigures(m_offers);
    m_table->clear();
    m_table->setColumnCount(static_cast<int>(m_offers.size()));
    m_table->setRowCount(static_cast<int>(figures.size()));
    for (std::size_t c = 0; c < m_offers.size(); ++c) {
        m_table->setHorizontalHeaderItem(static_cast<int>(c), new QTableWidgetItem(Q(m_offers[c].name)));
    }
    for (std::size_t r = 0; r < figures.size(); ++r) {
        const output::Figure& figure = *figures[r];
        m_table->setVerticalHeaderItem(static_cast<int>(r), new QTableWidgetItem(QString::fromUtf8(figure.label)));
        const std::optional<std::size_t> best = output::BestAt(figure, m_offers);
        for (std::size_t c = 0; c < m_offers.size(); ++c) {
            // A cell is starred and bolded only when BestAt names its column and there are at
            // least two offers, so a single column is never marked.
            const bool isBest = best && *best == c && m_offers.size() > 1;
            // For example, a best value of 12.345 might read "12.35 *", as Cell rounds it.
            auto* item = new QTableWidgetItem(Cell(output::ComparedValue(figure, m_offers[c])) + (isBest ? " *" : ""));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (isBest) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
                item->setToolTip("The best of the offers at this figure.");
            }
            m_table->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    std::vector<chart::NamedNetWin> lines;
    // The entries point into m_offers and are used only within this call.
    for (const output::ComparedOffer& offer : m_offers) lines.push_back({offer.name, &offer.exact});
    // With no offers, m_chartSvg is empty and no chart is built.
    m_chartSvg = m_offers.empty() ? std::string() : chart::NetWinComparisonSvg(lines, "Best of each row marked *");
    m_chart->load(QByteArray::fromStdString(m_chartSvg));
    m_chart->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
    // Remove, Rename and Copy have nothing to act on without offers.
    for (const char* name : {"remove", "rename", "copy"}) findChild<QPushButton*>(name)->setEnabled(!m_offers.empty());
    // The hint appears only with no offers and no answer in hand, so it never replaces the
    // working-out text.
    if (m_offers.empty() && m_answer.GetState() == ExactAnswer::State::kNone) {
        m_status->setText(QString::fromUtf8("Add offers from the Offer window (Ctrl+K), or open offer files."));
    }
}

// The text comes from output::ComparisonTable over the same offers the table shows.
QString CompareOffersWindow::CopyText() const { return Q(output::ComparisonTable(m_offers)); }

}  // namespace dravolin::ui
