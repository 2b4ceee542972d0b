/*
 * Edits a video poker pay schedule in a table and solves it in the background once the edits
 * settle. StartFrom and SetMachine fill the widgets through Fill, with m_filling raised so the
 * fill raises no edit. Every later change goes to Edited, which disables Add and restarts m_delay.
 * When m_delay fires, Recompute reads the widgets with ReadSchedule. It then shows the refusal, or
 * starts m_solve unless m_solve already holds that schedule. m_solve's changed signal drives
 * ShowSolve. Machine and Game give a result only while the solve is ready, named by Name.
 */
#include "ui/VideoPokerDialog.h"

#include "game/OutcomeText.h"
#include "videopoker/BuiltInMachines.h"
#include "videopoker/ScheduleCheck.h"
#include "videopoker/constants.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <tuple>

namespace dravolin::ui {
namespace {

using videopoker::Hand;
using videopoker::PayLine;
using videopoker::PaySchedule;
using videopoker::Rank;
using videopoker::Wild;

// Editing goes on for a moment: a solve starts once the lines have rested this long.
constexpr int kRestMs = 250;
// A kept solution comes before its progress would show; a solve shows it after this.
constexpr int kProgressAfterMs = 300;

const QColor kRefusedColour(198, 40, 40);

// kColumns is the count of the columns before it, used to size the table.
enum Column { kHandColumn, kRanksColumn, kKickersColumn, kPaysColumn, kColumns };

// The lowest paying pairs a natural game may have, in the lowest pair box's order.
constexpr Rank kLowestPairs[] = {Rank::kTen, Rank::kJack, Rank::kQueen, Rank::kKing, Rank::kAce};

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The hand as the hand box shows it: its line's name when it pays every hand of its kind.
QString HandName(Hand hand) {
    // Pair is named directly. Every other hand is named by LineName from a schedule holding only
    // that hand.
    if (hand == Hand::kPair) return "Pair";
    // Hands at or after kNaturalRoyalFlush go into a deuces-wild schedule, the rest into one
    // without wild cards. The one line pays 0 and leaves ranks and kickers at their defaults.
    const PaySchedule alone{
        hand >= Hand::kNaturalRoyalFlush ? Wild::kDeuces : Wild::kNone, std::nullopt, {PayLine{hand, 0, {}, {}}}};
    return Q(videopoker::LineName(alone, 0));
}

// "800", "8.5": a pay in hundredths as a game file writes it.
QString PayText(std::int64_t cents) {
    // Traced: 850 gives "8" + ".50", then the chop gives "8.5". 80000 gives "800". 5 gives "0.05".
    // When cents % 100 is not 0 the point is always there, and only one trailing zero can be
    // chopped.
    QString text = QString::number(cents / 100);
    if (cents % 100 != 0) text += QString(".%1").arg(cents % 100, 2, 10, QChar('0'));
    if (text.endsWith('0') && text.contains('.')) text.chop(1);
    return text;
}

}  // namespace

VideoPokerDialog::VideoPokerDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("VideoPokerDialog");
    setWindowTitle("Video Poker Machine - Dravolin");

    m_machine = new QComboBox(this);
    m_machine->setObjectName("machine");
    m_machine->setToolTip("A built-in machine whose lines and pays to start from.");
    // The combo's indexes follow BuiltInMachines' order, which StartFrom indexes by.
    for (const videopoker::Machine& machine : videopoker::BuiltInMachines()) m_machine->addItem(Q(machine.name));
    m_name = new QLineEdit(this);
    m_name->setObjectName("name");
    m_name->setToolTip("The name the machine goes by in the list of games.");
    m_wild = new QComboBox(this);
    m_wild->setObjectName("wild");
    // Each item's data is the Wild value. Fill finds an item by it and ReadSchedule reads it back.
    m_wild->addItem("None", static_cast<int>(Wild::kNone));
    m_wild->addItem("Deuces", static_cast<int>(Wild::kDeuces));
    m_lowestPair = new QComboBox(this);
    m_lowestPair->setObjectName("lowestPair");
    m_lowestPair->setToolTip("The lowest pair that pays, in a game without wild cards.");
    // Item indexes follow kLowestPairs, which ReadSchedule indexes by. Fill selects an item by its
    // letter.
    for (const Rank rank : kLowestPairs) m_lowestPair->addItem(QString(videopoker::RankLetter(rank)));

    m_lines = new QTableWidget(0, kColumns, this);
    m_lines->setObjectName("lines");
    m_lines->setHorizontalHeaderLabels({"Hand", "Ranks", "Kickers", "Pays"});
    m_lines->setToolTip(
        "The lines in order: a final hand is paid by the first line it matches. Ranks and kickers narrow four "
        "of a kind (\"A\", \"2-4\", \"5-K\"); four deuces takes an \"A\" kicker. Pays: what one unit staked brings "
        "back at maximum coins, at most two decimals.");
    m_lines->verticalHeader()->setDefaultSectionSize(m_lines->fontMetrics().height() + 10);
    m_lines->horizontalHeader()->setSectionResizeMode(kHandColumn, QHeaderView::Stretch);
    m_lines->setMinimumWidth(520);
    // Tall enough for about twelve rows at the row height set just above.
    m_lines->setMinimumHeight(12 * (m_lines->fontMetrics().height() + 10));
    m_addLine = new QPushButton("Add Line", this);
    m_addLine->setObjectName("addLine");
    m_removeLine = new QPushButton("Remove Line", this);
    m_removeLine->setObjectName("removeLine");
    m_removeLine->setToolTip("Removes the line of the selected cell.");

    m_message = new QLabel(this);
    m_message->setObjectName("linesMessage");
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText, kRefusedColour);
    m_message->setPalette(palette);
    m_message->hide();
    m_figures = new QLabel(this);
    m_figures->setObjectName("figures");
    m_figures->setWordWrap(true);
    m_figures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName("progress");
    m_progress->setRange(0, 100);
    m_progress->hide();
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("cancel");
    m_cancel->setToolTip("Stops the solve; an edit starts it again.");
    m_cancel->hide();

    auto* buttons = new QDialogButtonBox(this);
    m_add = buttons->addButton("Add to List", QDialogButtonBox::AcceptRole);
    m_add->setObjectName("add");
    m_add->setToolTip("Adds the machine to the Offer window's games, as solved.");
    buttons->addButton(QDialogButtonBox::Close);

    auto* form = new QFormLayout;
    form->addRow("&Start from:", m_machine);
    form->addRow("&Name:", m_name);
    form->addRow("&Wild cards:", m_wild);
    form->addRow("&Lowest pair:", m_lowestPair);
    auto* lineButtons = new QHBoxLayout;
    lineButtons->addWidget(m_addLine);
    lineButtons->addWidget(m_removeLine);
    lineButtons->addStretch(1);
    auto* figuresRow = new QHBoxLayout;
    figuresRow->addWidget(m_figures, 1);
    figuresRow->addWidget(m_progress);
    figuresRow->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_lines, 1);
    layout->addLayout(lineButtons);
    layout->addWidget(m_message);
    layout->addLayout(figuresRow);
    layout->addWidget(buttons);

    m_delay = new QTimer(this);
    // Single-shot and restarted by each Edited, so Recompute runs once the edits have paused for
    // kRestMs.
    m_delay->setSingleShot(true);
    m_delay->setInterval(kRestMs);
    m_showProgress = new QTimer(this);
    m_showProgress->setSingleShot(true);
    m_showProgress->setInterval(kProgressAfterMs);
    connect(m_delay, &QTimer::timeout, this, &VideoPokerDialog::Recompute);
    // The bar and Cancel appear only if a solve is still running after kProgressAfterMs, so a
    // quick solve never flashes them.
    connect(m_showProgress, &QTimer::timeout, this, [this] {
        const bool solving = m_solve.GetState() == MachineSolve::State::kSolving;
        m_progress->setVisible(solving);
        m_cancel->setVisible(solving);
    });
    connect(&m_solve, &MachineSolve::changed, this, &VideoPokerDialog::ShowSolve);
    // Choosing a machine replaces every widget with that machine's schedule.
    connect(m_machine, &QComboBox::currentIndexChanged, this, &VideoPokerDialog::StartFrom);
    connect(m_wild, &QComboBox::currentIndexChanged, this, &VideoPokerDialog::Edited);
    connect(m_lowestPair, &QComboBox::currentIndexChanged, this, &VideoPokerDialog::Edited);
    connect(m_lines, &QTableWidget::itemChanged, this, &VideoPokerDialog::Edited);
    // A new line is a Flush that pays 0. Edited follows because AddLine raises m_filling while it
    // works.
    connect(m_addLine, &QPushButton::clicked, this, [this] {
        AddLine(PayLine{Hand::kFlush, 0, {}, {}});
        Edited();
    });
    connect(m_removeLine, &QPushButton::clicked, this, &VideoPokerDialog::RemoveLine);
    connect(m_cancel, &QPushButton::clicked, this, &VideoPokerDialog::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The combo already sat at index 0 before the connect, so no signal came; this loads that
    // machine explicitly.
    StartFrom(0);
}

void VideoPokerDialog::StartFrom(int machine) {
    const videopoker::Machine& start = videopoker::BuiltInMachines()[static_cast<std::size_t>(machine)];
    // For example, the name becomes "my-" followed by the built-in's name.
    Fill("my-" + start.name, start.schedule);
}

void VideoPokerDialog::SetMachine(const game::VideoPokerMachine& machine) { Fill(machine.name, machine.schedule); }

void VideoPokerDialog::Fill(const std::string& name, const PaySchedule& schedule) {
    // Signals fired while filling reach Edited, which returns at once. Recompute then runs
    // straight away with no delay.
    m_filling = true;
    m_name->setText(Q(name));
    m_wild->setCurrentIndex(m_wild->findData(static_cast<int>(schedule.wild)));
    m_lowestPair->setCurrentText(QString(videopoker::RankLetter(videopoker::LowestPair(schedule))));
    // Removes every row, cell widgets included, before the schedule's lines are added.
    m_lines->setRowCount(0);
    for (const PayLine& line : schedule.lines) AddLine(line);
    m_filling = false;
    Recompute();
}

void VideoPokerDialog::AddLine(const PayLine& line) {
    // Saved and restored, so an AddLine inside Fill leaves m_filling raised, while one from Add
    // Line lowers it again.
    const bool filling = m_filling;
    m_filling = true;
    const int row = m_lines->rowCount();
    m_lines->insertRow(row);
    auto* hand = new QComboBox(m_lines);
    // Items run in Hand order, each with its Hand value as data, for ReadSchedule to read back.
    for (int h = 0; h < videopoker::kHandKinds; ++h) hand->addItem(HandName(static_cast<Hand>(h)), h);
    hand->setCurrentIndex(hand->findData(static_cast<int>(line.hand)));
    connect(hand, &QComboBox::currentIndexChanged, this, &VideoPokerDialog::Edited);
    m_lines->setCellWidget(row, kHandColumn, hand);
    m_lines->setItem(row, kRanksColumn,
                     new QTableWidgetItem(line.ranks.IsAll() ? QString() : Q(videopoker::RanksText(line.ranks))));
    m_lines->setItem(row, kKickersColumn,
                     new QTableWidgetItem(line.kickers.IsAll() ? QString() : Q(videopoker::RanksText(line.kickers))));
    auto* pays = new QTableWidgetItem(PayText(line.payCents));
    pays->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lines->setItem(row, kPaysColumn, pays);
    // Add Line is disabled at kMaxLines rows; RemoveLine enables it again.
    m_addLine->setEnabled(static_cast<std::size_t>(m_lines->rowCount()) < videopoker::kMaxLines);
    m_filling = filling;
}

void VideoPokerDialog::RemoveLine() {
    const int row = m_lines->currentRow();
    // Nothing happens when no cell is current.
    if (row < 0) return;
    m_lines->removeRow(row);
    m_addLine->setEnabled(true);
    Edited();
}

void VideoPokerDialog::Edited() {
    if (m_filling) return;
    // What is shown is for the lines before the edit: not to be added as these.
    m_add->setEnabled(false);
    // start() also restarts a running timer, so each edit pushes the solve back by another
    // kRestMs.
    m_delay->start();
}

std::string VideoPokerDialog::Name() const {
    const QString name = m_name->text().trimmed();
    // With an empty name field, this is "my-" plus the Start from combo's text.
    return (name.isEmpty() ? "my-" + m_machine->currentText() : name).toStdString();
}

std::optional<PaySchedule> VideoPokerDialog::ReadSchedule(std::string& why) const {
    PaySchedule schedule;
    schedule.wild = static_cast<Wild>(m_wild->currentData().toInt());
    // max guards against index -1, when the combo has no current item.
    const Rank lowest = kLowestPairs[std::max(0, m_lowestPair->currentIndex())];
    // Jacks are the lowest pair unless said otherwise, as in a built-in machine's schedule.
    if (schedule.wild == Wild::kNone && lowest != Rank::kJack) schedule.lowestPair = lowest;
    for (int row = 0; row < m_lines->rowCount(); ++row) {
        const std::string place = "pay line " + std::to_string(row + 1) + ": ";
        PayLine line;
        line.hand =
            static_cast<Hand>(static_cast<QComboBox*>(m_lines->cellWidget(row, kHandColumn))->currentData().toInt());
        for (const auto& [column, key, ranks] :
             {std::tuple{kRanksColumn, "ranks", &line.ranks}, std::tuple{kKickersColumn, "kickers", &line.kickers}}) {
            const std::string text = m_lines->item(row, column)->text().trimmed().toStdString();
            if (text.empty()) continue;
            const auto parsed = videopoker::ParseRanks(text);
            if (const auto* reason = std::get_if<std::string>(&parsed)) {
                why = place + key + ": " + *reason;
                return std::nullopt;
            }
            *ranks = std::get<videopoker::RankSet>(parsed);
        }
        const std::string pays = m_lines->item(row, kPaysColumn)->text().trimmed().toStdString();
        // The second argument quotes the text so the reason can name it.
        const auto cents = game::ReadPayCents(pays, "'" + pays + "'");
        if (const auto* reason = std::get_if<std::string>(&cents)) {
            why = place + *reason;
            return std::nullopt;
        }
        line.payCents = std::get<std::int64_t>(cents);
        schedule.lines.push_back(line);
    }
    if (const auto problem = videopoker::CheckSchedule(schedule)) {
        why = (problem->line == 0 ? "" : "pay line " + std::to_string(problem->line) + ": ") + problem->reason;
        return std::nullopt;
    }
    return schedule;
}

void VideoPokerDialog::Recompute() {
    // Stopped here because Recompute may run straight from Fill. ShowSolve enables Add only while
    // the timer is idle.
    m_delay->stop();
    // A new pass clears the stopped text until Cancel sets it again.
    m_stopped = false;
    m_lowestPair->setEnabled(static_cast<Wild>(m_wild->currentData().toInt()) == Wild::kNone);
    std::string why;
    const std::optional<PaySchedule> schedule = ReadSchedule(why);
    if (!schedule) {
        QString shown = Q(why);
        shown[0] = shown[0].toUpper();
        m_message->setText(shown);
        m_message->show();
        // Drops any solve, and ShowSolve then clears the figures and disables Add.
        m_solve.Drop();
        ShowSolve();
        return;
    }
    m_message->hide();
    // A pass that lands on the schedule already held keeps it, as when a change is typed and
    // undone within kRestMs. Add comes back through ShowSolve without solving again.
    if (m_solve.GetState() != MachineSolve::State::kNone && m_solve.Schedule() == *schedule) {
        ShowSolve();
        return;
    }
    m_solve.Start(*schedule);
    m_showProgress->start();
}

void VideoPokerDialog::ShowSolve() {
    const MachineSolve::State state = m_solve.GetState();
    const bool solving = state == MachineSolve::State::kSolving;
    // A finished, dropped or stopped solve hides the bar at once and cancels its pending reveal.
    if (!solving) {
        m_showProgress->stop();
        m_progress->hide();
        m_cancel->hide();
    }
    m_progress->setValue(m_solve.Percent());
    QString text;
    if (solving) {
        text = QString::fromUtf8("Solving for optimal play\u2026");
    } else if (state == MachineSolve::State::kReady) {
        const sim::GameStats stats = sim::StatsOf(*m_solve.Game());
        const QLocale locale;
        text = QString("Return %1 %, SD per bet %2, hit %3 %; deals with tied best holds: %4 of %5.")
                   .arg(locale.toString(stats.returnPercent, 'f', 4), locale.toString(stats.sdPerBet, 'f', 4),
                        locale.toString(stats.hitPercent, 'f', 2),
                        locale.toString(static_cast<qulonglong>(m_solve.Game()->finalHands->tiedDeals)),
                        locale.toString(static_cast<qulonglong>(videopoker::kDeals)));
    } else if (m_stopped) {
        text = "Stopped. Edit a line to solve again.";
    }
    m_figures->setText(text);
    // Add stays off while an edit is still waiting on m_delay, even if an earlier solve is ready.
    m_add->setEnabled(state == MachineSolve::State::kReady && !m_delay->isActive());
}

void VideoPokerDialog::Cancel() {
    // Cancel is ignored unless a solve is running.
    if (m_solve.GetState() != MachineSolve::State::kSolving) return;
    // Set before Drop, so the next ShowSolve shows the stopped text.
    m_stopped = true;
    m_solve.Drop();
}

std::optional<game::VideoPokerMachine> VideoPokerDialog::Machine() const {
    if (m_solve.GetState() != MachineSolve::State::kReady) return std::nullopt;
    // Uses the solved schedule, not the widgets, so Machine always matches Game.
    return game::VideoPokerMachine{Name(), m_solve.Schedule()};
}

std::optional<sim::Game> VideoPokerDialog::Game() const {
    if (m_solve.GetState() != MachineSolve::State::kReady) return std::nullopt;
    // A copy of the solved game, renamed, so m_solve's own game is left as it is.
    sim::Game game = *m_solve.Game();
    game.name = Name();
    return game;
}

}  // namespace dravolin::ui
