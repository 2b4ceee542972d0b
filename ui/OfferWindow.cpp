#include "ui/OfferWindow.h"

#include "chart/HistogramChart.h"
#include "chart/NetWinChart.h"
#include "game/BuiltInGames.h"
#include "game/GameFile.h"
#include "game/OfferFile.h"
#include "output/RunText.h"
#include "platform/Wnd.h"
#include "sim/RunRules.h"
#include "sim/TermsCheck.h"
#include "sim/TermsTable.h"
#include "text/FieldText.h"
#include "text/MoneyText.h"
#include "ui/CalculatorFields.h"
#include "ui/OfferFiguresModel.h"
#include "ui/OpenedOffer.h"
#include "ui/SlotDialog.h"
#include "ui/VideoPokerDialog.h"
#include "ui/Warning.h"
#include "ui/resource.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSplitter>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace dravolin::ui {

using sim::Input;
using sim::OfferTerms;

namespace {

// Typing goes on for a moment: an answer starts once the inputs have rested this long.
constexpr int kRestMs = 250;
// A quick answer comes before its progress would show; a slow one shows it after this.
constexpr int kProgressAfterMs = 300;

const QColor kRefusedColour(198, 40, 40);

QString Q(const std::string& text) { return QString::fromStdString(text); }

QString g_memory;  // the INI file the windows' inputs are kept in; empty: none

constexpr const char* kGameKey = "game";
constexpr const char* kParachuteKey = "parachute";

// A chart as large as the widget, but never so small that its type would crowd its plot.
chart::ChartSize ChartSizeOf(const QSize& size) { return {std::max(size.width(), 640), std::max(size.height(), 400)}; }

void KeepAspect(QSvgWidget* widget, const std::string& svg) {
    widget->load(QByteArray::fromStdString(svg));
    // Loading replaces the document, and with it the way it fits the widget.
    widget->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
}

}  // namespace

// Where a refusal of an input is shown: beside the field of that name ("offer": the line of
// the calculator's fields, with the calculator's name of `calculatorId`); and the term that,
// at its default, sets it aside to look for the next. A term's own refusals are shown at its field.
struct OfferWindow::RefusalTarget {
    const char* field;
    int calculatorId;
    std::uint32_t OfferTerms::*setAside;
};

OfferWindow::RefusalTarget OfferWindow::TargetOf(Input input) {
    if (const sim::Term* term = sim::TermRefusedAs(input)) return {term->key, 0, term->member};
    switch (input) {
    case Input::kGame: return {"game", 0, nullptr};
    case Input::kParachute: return {"bonusMode", 0, nullptr};
    case Input::kBet: return {"offer", IDC_BET, &OfferTerms::maxBet};
    case Input::kNewBet: return {"offer", IDC_NEW_BET, &OfferTerms::maxBet};
    default: return {nullptr, 0, nullptr};
    }
}

OfferWindow::OfferWindow(platform::CWnd& calculator, QWidget* parent)
    : QWidget(parent, Qt::Window), m_calculator(calculator), m_chooseFile(&ChooseSaveFile) {
    setObjectName("OfferWindow");
    setWindowTitle("Offer - Dravolin");
    m_choosePaytable = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, "Open Paytable", QString(),
                                            "Paytables (*.json *.csv);;All files (*)");
    };
    m_chooseOffer = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, "Open Offer", QString(), "Offers (*.json);;All files (*)");
    };
    // In this order, which is the order Tab walks.
    QLayout* offerRow = BuildOfferRow();
    QLayout* inputs = BuildInputs();
    QLayout* statusRow = BuildStatusRow();
    BuildTable();
    BuildCharts();
    QWidget* buttons = BuildButtons();
    BuildTimers();
    LayOut(offerRow, inputs, statusRow, buttons);
    Restore();
    NameGames();
    ShowAnswer();
}

QLabel* OfferWindow::MakeMessage(const QString& name) {
    auto* label = new QLabel(this);
    label->setObjectName(name + "Message");
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kRefusedColour);
    label->setPalette(palette);
    label->hide();
    return label;
}

QLayout* OfferWindow::BuildOfferRow() {
    // The calculator's part of the offer.
    m_offer = new QLabel(this);
    m_offer->setObjectName("offer");
    m_offer->setWordWrap(true);
    m_offer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_offerMessage = MakeMessage("offer");
    auto* fromCalculator = new QPushButton("From Calculator", this);
    fromCalculator->setObjectName("fromCalculator");
    fromCalculator->setToolTip("Reads the deposit, bonus, WR, bet and the rest again from the calculator's fields.");
    connect(fromCalculator, &QPushButton::clicked, this, &OfferWindow::FromCalculator);

    auto* offerRow = new QHBoxLayout;
    auto* offerText = new QVBoxLayout;
    offerText->addWidget(m_offer);
    offerText->addWidget(m_offerMessage);
    offerRow->addLayout(offerText, 1);
    offerRow->addWidget(fromCalculator, 0, Qt::AlignTop);
    return offerRow;
}

QLayout* OfferWindow::BuildInputs() {
    // The game.
    m_game = new QComboBox(this);
    m_game->setObjectName("game");
    m_game->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_game->setMinimumContentsLength(24);
    m_game->setToolTip(
        "The game the rounds are played on, with its return and the standard deviation of one round "
        "per unit bet. The even game follows the calculator's house edge.");
    m_gameMessage = MakeMessage("game");
    auto* openPaytable = new QPushButton(QString::fromUtf8("Open Paytable\u2026"), this);
    openPaytable->setObjectName("openPaytable");
    openPaytable->setToolTip("A paytable of your own: JSON or CSV, as dravolin-cli --game reads it.");
    connect(openPaytable, &QPushButton::clicked, this, &OfferWindow::OpenPaytable);
    m_saveGame = new QPushButton(QString::fromUtf8("Save Game\u2026"), this);
    m_saveGame->setObjectName("saveGame");
    m_saveGame->setToolTip("Saves a game made here as a game file, which dravolin-cli --game and Open Paytable read.");
    m_saveGame->setEnabled(false);
    connect(m_saveGame, &QPushButton::clicked, this, &OfferWindow::SaveGame);
    FillGames();
    connect(m_game, &QComboBox::currentIndexChanged, this, &OfferWindow::GameChosen);

    // The bonus mode.
    m_mode = new QButtonGroup(this);
    for (const sim::BonusModeInfo& info : sim::kBonusModes) {
        auto* button = new QRadioButton(QString::fromUtf8(info.label), this);
        button->setObjectName(info.key);
        button->setToolTip(QString::fromUtf8(info.tip));
        m_mode->addButton(button, static_cast<int>(info.mode));
        m_modeButtons.push_back(button);
    }
    m_modeButtons.front()->setChecked(true);
    m_modeMessage = MakeMessage("bonusMode");
    connect(m_mode, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (!on) return;
        const bool parachute = sim::InfoOf(GetBonusMode()).cashPhase;
        for (std::size_t i = 0; i < std::size(sim::kTerms); ++i) {
            if (sim::kTerms[i].cashPhase) m_termsEdits[i]->setEnabled(parachute);
        }
        InputChanged();
    });

    auto* inputs = new QGridLayout;
    inputs->setColumnStretch(2, 1);
    int row = 0;
    const auto addLabel = [&](const char* text, QWidget* buddy) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setBuddy(buddy);
        inputs->addWidget(label, row, 0);
    };
    addLabel("&Game:", m_game);
    auto* gameRow = new QHBoxLayout;
    gameRow->addWidget(m_game, 1);
    gameRow->addWidget(openPaytable);
    gameRow->addWidget(m_saveGame);
    inputs->addLayout(gameRow, row++, 1, 1, 2);
    inputs->addWidget(m_gameMessage, row++, 1, 1, 2);
    inputs->addWidget(new QLabel("Bonus:", this), row, 0);
    auto* modeRow = new QHBoxLayout;
    for (QRadioButton* button : m_modeButtons) modeRow->addWidget(button);
    modeRow->addStretch(1);
    inputs->addLayout(modeRow, row++, 1, 1, 2);
    inputs->addWidget(m_modeMessage, row++, 1, 1, 2);
    // The terms.
    for (const sim::Term& f : sim::kTerms) {
        const std::uint32_t value = OfferTerms{}.*f.member;
        auto* edit = new QLineEdit(
            QString::fromStdString(f.cents ? field_text::WriteCents(value) : field_text::WriteUnsigned(value)), this);
        edit->setObjectName(f.key);
        edit->setToolTip(QString::fromUtf8(f.tip));
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance("0000000000") + 12);
        edit->setEnabled(!f.cashPhase);
        connect(edit, &QLineEdit::textChanged, this, &OfferWindow::InputChanged);
        addLabel(f.label, edit);
        inputs->addWidget(edit, row, 1);
        QLabel* note = MakeMessage(f.key);
        inputs->addWidget(note, row++, 2);
        m_termsEdits.push_back(edit);
        m_termsMessages.push_back(note);
    }
    return inputs;
}

QLayout* OfferWindow::BuildStatusRow() {
    // Where the answer stands.
    m_status = new QLabel(this);
    m_status->setObjectName("status");
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName("progress");
    m_progress->setRange(0, 100);
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("cancel");
    connect(m_cancel, &QPushButton::clicked, this, &OfferWindow::Cancel);
    m_progress->hide();
    m_cancel->hide();
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(m_status, 1);
    statusRow->addWidget(m_progress);
    statusRow->addWidget(m_cancel);
    return statusRow;
}

void OfferWindow::BuildTable() {
    m_model = new OfferFiguresModel(this);
    m_table = new QTableView(this);
    m_table->setObjectName("figures");
    m_table->setModel(m_model);
    m_table->setSortingEnabled(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(OfferFiguresModel::kFigure, QHeaderView::ResizeToContents);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* copyCells = new QAction(m_table);
    copyCells->setShortcut(QKeySequence::Copy);
    copyCells->setShortcutContext(Qt::WidgetShortcut);
    connect(copyCells, &QAction::triggered, this, [this] {
        // The cells selected, as shown, a line per row.
        QModelIndexList cells = m_table->selectionModel()->selectedIndexes();
        std::sort(cells.begin(), cells.end());
        std::map<int, QStringList> rows;
        for (const QModelIndex& cell : cells) rows[cell.row()] << cell.data().toString();
        QStringList lines;
        for (const auto& [r, texts] : rows) lines << texts.join('\t');
        if (!lines.isEmpty()) QApplication::clipboard()->setText(lines.join('\n') + '\n');
    });
    m_table->addAction(copyCells);
    m_tableNote = new QLabel(this);
    m_tableNote->setObjectName("tableNote");
    m_tableNote->setWordWrap(true);
}

void OfferWindow::BuildCharts() {
    m_charts = new QTabWidget(this);
    m_charts->setObjectName("charts");
    m_balances = new QSvgWidget(this);
    m_balances->setObjectName("balances");
    m_netWin = new QSvgWidget(this);
    m_netWin->setObjectName("netWin");
    for (QSvgWidget* chart : {m_balances, m_netWin}) {
        chart->setMinimumSize(480, 280);
        chart->installEventFilter(this);
    }
    m_chartResize = new QTimer(this);
    m_chartResize->setSingleShot(true);
    m_chartResize->setInterval(50);
    connect(m_chartResize, &QTimer::timeout, this, &OfferWindow::ShowCharts);
    m_charts->addTab(m_balances, "Final Balances");
    m_charts->addTab(m_netWin, "Net Win");
    m_chartNote = new QLabel(this);
    m_chartNote->setObjectName("chartNote");
    m_chartNote->setWordWrap(true);
    connect(m_charts, &QTabWidget::currentChanged, this, &OfferWindow::ShowCharts);
}

QWidget* OfferWindow::BuildButtons() {
    // What to do with the answer.
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* copy = buttons->addButton("Copy", QDialogButtonBox::ActionRole);
    copy->setObjectName("copy");
    copy->setToolTip("Copies the table as tab-separated text, every number in full (Ctrl+Shift+C).");
    QPushButton* save = buttons->addButton(QString::fromUtf8("Save\u2026"), QDialogButtonBox::ActionRole);
    save->setObjectName("save");
    save->setToolTip("Saves the table as CSV, or the chart shown as SVG or PNG, by the file name's ending.");
    QPushButton* openOffer = buttons->addButton(QString::fromUtf8("Open Offer\u2026"), QDialogButtonBox::ActionRole);
    openOffer->setObjectName("openOffer");
    openOffer->setToolTip("Opens an offer file, as dravolin-cli --offer reads it (Ctrl+O).");
    QPushButton* saveOffer = buttons->addButton(QString::fromUtf8("Save Offer\u2026"), QDialogButtonBox::ActionRole);
    saveOffer->setObjectName("saveOffer");
    saveOffer->setToolTip("Saves the offer as a file dravolin-cli --offer reads (Ctrl+S).");
    connect(openOffer, &QPushButton::clicked, this, &OfferWindow::ChooseOffer);
    connect(saveOffer, &QPushButton::clicked, this, &OfferWindow::SaveOffer);
    for (const auto& [key, slot] : {std::pair{QKeySequence::Open, &OfferWindow::ChooseOffer},
                                    std::pair{QKeySequence::Save, &OfferWindow::SaveOffer}}) {
        auto* action = new QAction(this);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
    }
    QPushButton* compare = buttons->addButton("Add to Comparison", QDialogButtonBox::ActionRole);
    compare->setObjectName("addToComparison");
    compare->setToolTip("Adds the offer, worked out, as a new column of the Compare Offers window (Ctrl+K).");
    connect(compare, &QPushButton::clicked, this, &OfferWindow::AddToComparison);
    auto* compareKey = new QAction(this);
    compareKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    connect(compareKey, &QAction::triggered, this, &OfferWindow::AddToComparison);
    addAction(compareKey);
    QPushButton* planBets = buttons->addButton(QString::fromUtf8("Plan Bets\u2026"), QDialogButtonBox::ActionRole);
    planBets->setObjectName("planBets");
    planBets->setToolTip("Opens the bet planner on this game, these terms and this bonus.");
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    connect(copy, &QPushButton::clicked, this, &OfferWindow::Copy);
    connect(save, &QPushButton::clicked, this, &OfferWindow::Save);
    connect(planBets, &QPushButton::clicked, this, &OfferWindow::PlanBets);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* copyAll = new QAction(this);
    copyAll->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    connect(copyAll, &QAction::triggered, this, &OfferWindow::Copy);
    addAction(copyAll);
    auto* escape = new QAction(this);  // Escape closes it, as it closes the calculator
    escape->setShortcut(QKeySequence::Cancel);
    connect(escape, &QAction::triggered, this, &QWidget::close);
    addAction(escape);
    return buttons;
}

void OfferWindow::BuildTimers() {
    m_delay = new QTimer(this);
    m_delay->setSingleShot(true);
    m_delay->setInterval(kRestMs);
    connect(m_delay, &QTimer::timeout, this, &OfferWindow::Recompute);
    m_showProgress = new QTimer(this);
    m_showProgress->setSingleShot(true);
    m_showProgress->setInterval(kProgressAfterMs);
    connect(m_showProgress, &QTimer::timeout, this, [this] {
        const bool computing = m_answer.GetState() == ExactAnswer::State::kComputing;
        m_progress->setVisible(computing);
        m_cancel->setVisible(computing);
    });
    connect(&m_answer, &ExactAnswer::changed, this, &OfferWindow::ShowAnswer);
}

void OfferWindow::LayOut(QLayout* offerRow, QLayout* inputs, QLayout* statusRow, QWidget* buttons) {
    // The inputs, the status and the table on the left; the charts on the right.
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(inputs);
    leftLayout->addLayout(statusRow);
    leftLayout->addWidget(m_table, 1);
    leftLayout->addWidget(m_tableNote);
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(m_charts, 1);
    rightLayout->addWidget(m_chartNote);
    auto* split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(offerRow);
    layout->addWidget(split, 1);
    layout->addWidget(buttons);
    resize(1240, 820);
    split->setSizes({530, 710});
}

OfferWindow::~OfferWindow() = default;

void OfferWindow::closeEvent(QCloseEvent* event) {
    // Nobody is looking: the answer would only keep a core busy.
    m_delay->stop();
    m_answer.Drop();
    QWidget::closeEvent(event);
}

void OfferWindow::FillGames() {
    // The makers' entries below the games, in the box's order.
    struct MakerEntry {
        const char* text;
        Maker maker;
    };
    static const MakerEntry kMakers[] = {
        {"Video Poker Machine\u2026", Maker::kVideoPoker},
        {"Slot by Return\u2026", Maker::kSlot},
    };
    m_games.clear();
    for (const sim::Game& game : game::BuiltInGames()) m_games.push_back({game, {}, {}});
    const QSignalBlocker quiet(m_game);
    m_game->clear();
    for (std::size_t i = 0; i < m_games.size(); ++i) m_game->addItem(QString());
    m_game->insertSeparator(m_game->count());
    for (const MakerEntry& entry : kMakers)
        m_game->addItem(QString::fromUtf8(entry.text), static_cast<int>(entry.maker));
    m_game->setCurrentIndex(0);
    m_gameIndex = 0;
}

void OfferWindow::GameChosen(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < m_games.size()) {
        m_gameIndex = index;
        m_saveGame->setEnabled(m_games[static_cast<std::size_t>(index)].made.has_value());
        InputChanged();
        return;
    }
    // A maker's entry is no game: the game chosen stays while its dialog is open.
    const QVariant maker = m_game->itemData(index);
    {
        const QSignalBlocker quiet(m_game);
        m_game->setCurrentIndex(m_gameIndex);
    }
    if (maker.isValid()) {
        // Once the box has closed its list.
        QTimer::singleShot(0, this, [this, maker] { OpenMaker(static_cast<Maker>(maker.toInt())); });
    }
}

void OfferWindow::OpenMaker(Maker maker, const game::VideoPokerMachine* start, const QString& source) {
    QDialog* dialog = nullptr;
    if (maker == Maker::kVideoPoker) {
        auto* poker = new VideoPokerDialog(this);
        if (start != nullptr) poker->SetMachine(*start);
        connect(poker, &QDialog::accepted, this, [this, poker, source] {
            if (auto game = poker->Game()) ChooseGame({std::move(*game), source, *poker->Machine()});
        });
        dialog = poker;
    } else {
        auto* slot = new SlotDialog(this);
        connect(slot, &QDialog::accepted, this, [this, slot] {
            if (slot->Game()) ChooseGame({*slot->Game(), {}, *slot->Machine()});
        });
        dialog = slot;
    }
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Modal to this window, without a loop of its own: the solve's progress comes through.
    dialog->open();
}

int OfferWindow::AddGame(GameChoice choice) {
    const auto known = std::find_if(m_games.begin(), m_games.end(), [&](const GameChoice& c) {
        return c.game == choice.game && c.source == choice.source && c.made == choice.made;
    });
    const int index = static_cast<int>(known - m_games.begin());
    if (known == m_games.end()) {
        m_games.push_back(std::move(choice));
        // Below the other games, above the makers.
        const QSignalBlocker quiet(m_game);
        m_game->insertItem(index, QString());
        NameGames();
    }
    return index;
}

void OfferWindow::ChooseGame(GameChoice choice) {
    const int index = AddGame(std::move(choice));
    if (m_game->currentIndex() == index) {
        GameChosen(index);
    } else {
        m_game->setCurrentIndex(index);
    }
}

void OfferWindow::SaveGame() {
    const GameChoice& choice = m_games[static_cast<std::size_t>(m_gameIndex)];
    if (!choice.made || !m_chooseFile) return;
    const QString path = m_chooseFile(this, "Save Game", "Game files (*.json)", "json");
    if (path.isEmpty()) return;
    if (const std::optional<QString> reason =
            SaveWhole(path, QByteArray::fromStdString(game::GameFileJson(*choice.made)))) {
        ShowWarning(this, QString("Could not save %1: %2").arg(QDir::toNativeSeparators(path), *reason));
    }
}

void OfferWindow::FromCalculator() {
    sim::SimParams params = sim::kDialogDefaults;
    const std::optional<FieldFailure> failure = ReadCalculatorFields(m_calculator, params);
    if (failure) {
        m_calculatorParams.reset();
        m_offerMessage->setText(failure->name + ": " + failure->message);
        m_offerMessage->show();
        // The Sticky box reads whatever a field before it says.
        constexpr int kSticky[] = {IDC_STICKY};
        ReadCalculatorFields(m_calculator, params, kSticky);
    } else {
        m_calculatorParams = params;
        m_offerMessage->hide();
    }
    {
        // The Sticky box gives the mode unless it is the parachute, which the calculator has not.
        const QSignalBlocker quiet(m_mode);
        if (params.stickyBonus != 0) {
            SetBonusMode(BonusMode::kSticky);
        } else if (GetBonusMode() == BonusMode::kSticky) {
            SetBonusMode(BonusMode::kCashable);
        }
    }
    m_houseEdge = params.houseEdge;
    m_offerSource.clear();
    m_offerName.clear();
    NameGames();
    ShowOffer();
    Recompute();
}

void OfferWindow::NameGames() {
    int widest = 0;
    for (std::size_t i = 0; i < m_games.size(); ++i) {
        const GameChoice& choice = m_games[i];
        const sim::GameStats stats = sim::StatsOf(choice.game, m_houseEdge);
        QString name = Q(choice.game.name);
        if (!choice.source.isEmpty()) name += " (" + QFileInfo(choice.source).fileName() + ")";
        const QString text =
            QString::fromUtf8("%1 \u2014 %2 %, SD %3")
                .arg(name, QLocale().toString(stats.returnPercent, 'f', 2), QLocale().toString(stats.sdPerBet, 'f', 2));
        m_game->setItemText(static_cast<int>(i), text);
        widest = std::max(widest, m_game->fontMetrics().horizontalAdvance(text));
    }
    // The list shows every name whole, however narrow the box.
    m_game->view()->setMinimumWidth(widest + 2 * m_game->fontMetrics().averageCharWidth() + 24);
}

void OfferWindow::ShowOffer() {
    if (!m_calculatorParams) {
        m_offer->setText("Offer, from the calculator: a field does not read.");
        return;
    }
    sim::SimParams p = *m_calculatorParams;
    p.stickyBonus = 0;  // the mode is this window's
    const std::string from =
        m_offerSource.isEmpty() ? "the calculator" : QFileInfo(m_offerSource).fileName().toStdString();
    const std::string text = "Offer, from " + from + ": " + output::OfferCaption(p, sim::kNoTerms) + "; " +
                             output::BetCaption(p) + "; range " + field_text::WriteDollars(p.rangeStart) + " to " +
                             field_text::WriteDollars(p.rangeEnd) + ", histogram gap " +
                             field_text::WriteDollars(p.histogramGap) + "; " +
                             field_text::WriteSigned(p.simulationCount) + " players";
    m_offer->setText(Q(text));
}

void OfferWindow::SetLastRun(const output::RunOutput* run) {
    if (run != nullptr) {
        m_lastRun = *run;
    } else {
        m_lastRun.reset();
    }
    ShowLastRun();
}

void OfferWindow::ShowLastRun() {
    const bool same = m_lastRun && m_inputs && m_lastRun->Inputs() == *m_inputs;
    m_model->SetLastRun(same ? &*m_lastRun : nullptr);
    ShowCharts();
}

OfferWindow::BonusMode OfferWindow::GetBonusMode() const {
    return static_cast<BonusMode>(std::max(0, m_mode->checkedId()));
}

void OfferWindow::SetBonusMode(BonusMode mode) {
    m_mode->button(static_cast<int>(mode))->setChecked(true);
    for (std::size_t i = 0; i < std::size(sim::kTerms); ++i) {
        if (sim::kTerms[i].cashPhase) m_termsEdits[i]->setEnabled(sim::InfoOf(mode).cashPhase);
    }
}

void OfferWindow::InputChanged() {
    Remember();
    m_delay->start();
}

void OfferWindow::Mark(QWidget* field, QLabel* message, const QString& text) {
    if (field != nullptr) {
        field->setStyleSheet(QString("%1 { border: 1px solid %2; }")
                                 .arg(QString::fromUtf8(field->metaObject()->className()), kRefusedColour.name()));
    }
    message->setText(text);
    message->show();
}

void OfferWindow::ClearMarks() {
    for (QLineEdit* edit : m_termsEdits) edit->setStyleSheet(QString());
    m_game->setStyleSheet(QString());
    for (QLabel* message : findChildren<QLabel*>()) {
        if (message->objectName().endsWith("Message") && message != m_offerMessage) message->hide();
    }
    // The calculator's own failure stays until it is read again.
    if (m_calculatorParams) m_offerMessage->hide();
}

void OfferWindow::Recompute() {
    m_delay->stop();
    m_stopped = false;
    ClearMarks();
    sim::RunInputs inputs;
    bool refused = !m_calculatorParams;
    QString why = refused ? "Mend the calculator's field named above, then press From Calculator."
                          : "Mend the marked input to see the figures.";
    if (m_calculatorParams) inputs.params = *m_calculatorParams;
    inputs.game =
        m_games[static_cast<std::size_t>(std::clamp(m_gameIndex, 0, static_cast<int>(m_games.size()) - 1))].game;
    const BonusMode mode = GetBonusMode();
    sim::SetMode(inputs, mode);
    for (std::size_t i = 0; i < std::size(sim::kTerms); ++i) {
        const sim::Term& f = sim::kTerms[i];
        if (f.cashPhase && !sim::HasCashPhase(inputs.terms)) continue;
        const std::string text = m_termsEdits[i]->text().toStdString();
        const std::optional<std::uint32_t> value =
            f.cents ? field_text::ReadCents(text) : field_text::ReadUnsigned(text);
        if (!value) {
            Mark(m_termsEdits[i], m_termsMessages[i],
                 f.cents ? Q(std::string(field_text::kCentsFailureMessage))
                         : FieldFailureMessage(field_text::FieldKind::Unsigned));
            refused = true;
            continue;
        }
        inputs.terms.*f.member = *value;
    }
    // Free spins' winnings stand in for the calculator's bonus.
    if (sim::HasFreeSpins(inputs.terms)) inputs.params.bonus = 0;
    // Every refused term is marked at once: each one found is set aside, its default in its
    // place, and the terms judged again.
    if (!refused) {
        sim::RunInputs judged = inputs;
        for (std::size_t found = 0; found <= std::size(sim::kTerms) + 2; ++found) {
            const std::optional<sim::Refusal> refusal = sim::CheckTerms(judged);
            if (!refusal) break;
            const RefusalTarget target = TargetOf(refusal->input);
            if (target.field == nullptr) {
                // The run as a whole: said when no term of its own is refused.
                if (!refused) why = "No exact answer: " + Q(refusal->reason);
                refused = true;
                break;
            }
            refused = true;
            QString text = Q(refusal->reason);
            if (target.calculatorId != 0) text = CalculatorFieldName(target.calculatorId) + ": " + text;
            QWidget* field = findChild<QLineEdit*>(target.field);
            if (field == nullptr) field = findChild<QComboBox*>(target.field);
            Mark(field, findChild<QLabel*>(QString::fromUtf8(target.field) + "Message"), text);
            if (target.setAside == nullptr) break;
            judged.terms.*target.setAside = sim::kNoTerms.*target.setAside;
        }
    }
    if (refused) {
        m_inputs.reset();
        m_answer.Drop();
        m_model->SetExact(nullptr);
        ShowAnswer();
        m_status->setText(why);
        return;
    }
    m_inputs = inputs;
    m_model->SetInputs(inputs);
    for (int r = 0; r < m_model->rowCount(); ++r) m_table->setRowHidden(r, !m_model->Shown(r));
    m_tableNote->setText(QString::fromUtf8("\u00B1 SE: the standard error a run of %1 players would show. Last run: "
                                           "the calculator's last run, when it had this very offer (the even game, "
                                           "no terms).")
                             .arg(QLocale().toString(inputs.params.simulationCount)));
    ShowLastRun();
    const bool same = m_answer.GetState() != ExactAnswer::State::kNone && m_answer.Inputs() == inputs;
    if (same) {
        ShowAnswer();
        return;
    }
    // The figures shown stay, greyed, until the new answer takes their place.
    m_model->SetExact(m_answer.Result(), true);
    m_answer.Start(inputs);
    ++m_started;
    m_showProgress->start();
}

void OfferWindow::ShowAnswer() {
    const ExactAnswer::State state = m_answer.GetState();
    const bool computing = state == ExactAnswer::State::kComputing;
    if (!computing) {
        m_showProgress->stop();
        m_progress->hide();
        m_cancel->hide();
    } else if (m_progress->isVisible() || !m_showProgress->isActive()) {
        m_progress->setValue(m_answer.Percent());
    }
    switch (state) {
    case ExactAnswer::State::kComputing:
        m_status->setText(QString::fromUtf8("Working out the exact figures\u2026"));
        m_progress->setValue(m_answer.Percent());
        break;
    case ExactAnswer::State::kReady: {
        const exact::ExactResults& result = *m_answer.Result();
        m_model->SetExact(&result);
        m_status->setText(
            sim::IsEven(m_answer.Inputs().game)
                ? QString("Exact for independent rounds, p = %1/%2.").arg(result.winThreshold).arg(sim::kDrawCount)
                : QString("Exact for independent rounds of %1.").arg(Q(m_answer.Inputs().game.name)));
        break;
    }
    case ExactAnswer::State::kRefused:
        m_model->SetExact(nullptr);
        m_status->setText("No exact answer: " + Q(m_answer.Refusal()));
        break;
    case ExactAnswer::State::kNone:
        if (m_stopped) {
            m_model->SetExact(nullptr);
            m_status->setText("Stopped. Change an input, or press From Calculator, to start again.");
        }
        break;
    }
    const bool ready = state == ExactAnswer::State::kReady;
    for (const char* name : {"copy", "save", "addToComparison"}) findChild<QPushButton*>(name)->setEnabled(ready);
    findChild<QPushButton*>("planBets")->setEnabled(m_inputs.has_value());
    ShowCharts();
}

void OfferWindow::ShowCharts() {
    const exact::ExactResults* exact = m_answer.GetState() == ExactAnswer::State::kReady ? m_answer.Result() : nullptr;
    // Saved as dravolin-cli writes it; shown at the tab's own size, so that it fills it, with
    // fewer labels along the axis than bands.
    std::string balances, netWin, balancesShown, netWinShown;
    QString note;
    if (exact != nullptr) {
        const sim::RunInputs& inputs = m_answer.Inputs();
        const std::string caption =
            output::OfferCaption(inputs.params, inputs.terms, inputs.game) + "; " + output::BetCaption(inputs.params);
        const bool runShown = m_lastRun && m_lastRun->Inputs() == inputs;
        const auto balancesAt = [&](chart::ChartSize size, bool roundLabels) {
            if (runShown) {
                return chart::HistogramSvg(
                    m_lastRun->params, m_lastRun->results, exact,
                    {.standardErrors = true,
                     .caption = output::RunCaption(m_lastRun->params, sim::kNoTerms, m_lastRun->seed),
                     .size = size,
                     .roundLabels = roundLabels});
            }
            return chart::HistogramSvg(inputs.params, sim::SimResults{}, exact,
                                       {.caption = caption,
                                        .title = "Final balances, exact",
                                        .gameName = sim::IsEven(inputs.game) ? std::string() : inputs.game.name,
                                        .bars = false,
                                        .size = size,
                                        .roundLabels = roundLabels});
        };
        const chart::ChartSize shown = ChartSizeOf(m_charts->currentWidget()->size());
        balances = balancesAt({}, false);
        balancesShown = balancesAt(shown, true);
        netWin = chart::NetWinSvg(*exact, caption);
        netWinShown = chart::NetWinSvg(*exact, caption, shown);
        if (m_charts->currentWidget() == m_netWin) {
            note =
                "The exact chance to end with a net win of at most x: read off the chance to end with at most a "
                "sum, and at $0 the chance not to end ahead.";
        } else if (runShown) {
            note = "The bars: the calculator's last run, with one standard error; the line: the exact shares.";
        } else {
            note =
                "The line: the exact shares. The bars fill after a run of this very offer in the calculator "
                "(the even game, no terms).";
        }
    }
    m_balancesSvg = std::move(balances);
    m_netWinSvg = std::move(netWin);
    if (balancesShown != m_balancesShown) {
        m_balancesShown = std::move(balancesShown);
        KeepAspect(m_balances, m_balancesShown);
    }
    if (netWinShown != m_netWinShown) {
        m_netWinShown = std::move(netWinShown);
        KeepAspect(m_netWin, m_netWinShown);
    }
    m_chartNote->setText(note);
}

bool OfferWindow::eventFilter(QObject* watched, QEvent* event) {
    // A chart drawn for the tab's new size once the resizing rests.
    if (event->type() == QEvent::Resize && (watched == m_balances || watched == m_netWin)) m_chartResize->start();
    return QWidget::eventFilter(watched, event);
}

void OfferWindow::OpenPaytable() {
    const QString path = m_choosePaytable ? m_choosePaytable(this) : QString();
    if (path.isEmpty()) return;
    const std::string file = QDir::toNativeSeparators(path).toStdString();
    const sim::Checked<game::GameDescription> read = game::ReadGameDescription(file, game::FileKinds::kRegularOnly);
    if (const auto* refusal = std::get_if<sim::Refusal>(&read)) {
        // As dravolin-cli --game says it; the game chosen stays.
        ShowWarning(this, Q(refusal->reason));
        return;
    }
    const game::GameDescription& description = std::get<game::GameDescription>(read);
    if (const auto* machine = std::get_if<game::VideoPokerMachine>(&description)) {
        // Solved in the machine's dialog, on a worker thread, as one made there is.
        OpenMaker(Maker::kVideoPoker, machine, path);
        return;
    }
    const sim::Checked<sim::Game> made = game::MakeGame(description, file);
    if (const auto* refusal = std::get_if<sim::Refusal>(&made)) {
        ShowWarning(this, Q(refusal->reason));
        return;
    }
    std::optional<game::GameDescription> figures;
    if (std::holds_alternative<game::SlotMachine>(description)) figures = description;
    ChooseGame({std::get<sim::Game>(made), path, figures});
}

void OfferWindow::AddToComparison() {
    if (m_answer.GetState() != ExactAnswer::State::kReady || !onAddToComparison) return;
    onAddToComparison({m_offerName, m_answer.Inputs(), std::nullopt, *m_answer.Result()});
}

void OfferWindow::ChooseOffer() {
    const QString path = m_chooseOffer ? m_chooseOffer(this) : QString();
    if (!path.isEmpty()) OpenOffer(path);
}

bool OfferWindow::OpenOffer(const QString& path) {
    // Read whole before anything changes: a refused value leaves the window as it was.
    const std::variant<OpenedOffer, QString> read = ReadOpenedOffer(path);
    if (const auto* why = std::get_if<QString>(&read)) {
        ShowWarning(this, *why);
        return false;
    }
    const OpenedOffer& offer = std::get<OpenedOffer>(read);
    {
        const QSignalBlocker quietGame(m_game);
        const QSignalBlocker quietMode(m_mode);
        const int index = AddGame({offer.game, offer.gameSource, std::nullopt});
        m_game->setCurrentIndex(index);
        m_gameIndex = index;
        SetBonusMode(offer.parachute                 ? BonusMode::kParachute
                     : offer.params.stickyBonus != 0 ? BonusMode::kSticky
                                                     : BonusMode::kCashable);
        for (std::size_t i = 0; i < m_termsEdits.size(); ++i) {
            const QSignalBlocker quiet(m_termsEdits[i]);
            m_termsEdits[i]->setText(offer.terms[i]);
        }
    }
    m_calculatorParams = offer.params;
    m_offerMessage->hide();
    m_houseEdge = offer.params.houseEdge;
    m_offerSource = path;
    m_offerName = offer.name;
    NameGames();
    ShowOffer();
    Remember();
    Recompute();
    return true;
}

std::optional<std::string> OfferWindow::OfferText(QString* why) const {
    if (!m_calculatorParams) {
        if (why != nullptr) *why = "A field of the calculator does not read: mend it, then press From Calculator.";
        return std::nullopt;
    }
    sim::SimParams params = *m_calculatorParams;
    sim::OfferTerms terms;
    sim::SetMode(params, terms, GetBonusMode());
    const GameChoice& choice =
        m_games[static_cast<std::size_t>(std::clamp(m_gameIndex, 0, static_cast<int>(m_games.size()) - 1))];
    game::Offer offer{m_offerName, {}};
    for (const game::OfferKey& key : WindowOfferKeys()) {
        if (key.key == "houseEdge" && !sim::IsEven(choice.game)) continue;
        if (key.key == kGameKey) {
            if (choice.source.isEmpty()) {
                offer.values.push_back({key.key, choice.game.name});
            } else {
                offer.values.push_back({key.key, choice.game});
            }
        } else if (key.key == kParachuteKey) {
            offer.values.push_back({key.key, std::string(sim::HasCashPhase(terms) ? "true" : "false")});
        } else if (const sim::Term* term = sim::FindTerm(key.key)) {
            offer.values.push_back(
                {key.key, m_termsEdits[static_cast<std::size_t>(term - sim::kTerms)]->text().toStdString()});
        } else {
            offer.values.push_back({key.key, CalculatorOfferText(params, key.key)});
        }
    }
    return game::OfferJson(offer);
}

void OfferWindow::SaveOffer() {
    QString why;
    const std::optional<std::string> text = OfferText(&why);
    if (!text) {
        ShowWarning(this, why);
        return;
    }
    if (!m_chooseFile) return;
    const QString path = m_chooseFile(this, "Save Offer", "Offers (*.json)", "json");
    if (path.isEmpty()) return;
    if (const std::optional<QString> failure = SaveWhole(path, QByteArray::fromStdString(*text))) {
        ShowWarning(this, *failure);
    }
}

void OfferWindow::RememberInputsIn(const QString& iniFile) { g_memory = iniFile; }

void OfferWindow::Remember() const {
    if (g_memory.isEmpty() || m_restoring) return;
    QSettings settings(g_memory, QSettings::IniFormat);
    settings.beginGroup("OfferWindow");
    const GameChoice& choice =
        m_games[static_cast<std::size_t>(std::clamp(m_gameIndex, 0, static_cast<int>(m_games.size()) - 1))];
    // A game from an offer file's own object is not kept: the file may go.
    const bool paytable = !choice.source.isEmpty() && choice.source != m_offerSource;
    settings.setValue("game", choice.source.isEmpty() ? Q(choice.game.name) : QString());
    settings.setValue("gameFile", paytable ? choice.source : QString());
    settings.setValue("bonusMode", QString::fromUtf8(sim::InfoOf(GetBonusMode()).key));
    for (std::size_t i = 0; i < m_termsEdits.size(); ++i) {
        settings.setValue(QString("terms/") + sim::kTerms[i].key, m_termsEdits[i]->text());
    }
}

void OfferWindow::Restore() {
    if (g_memory.isEmpty()) return;
    m_restoring = true;
    QSettings settings(g_memory, QSettings::IniFormat);
    settings.beginGroup("OfferWindow");
    const QSignalBlocker quietGame(m_game);
    const QSignalBlocker quietMode(m_mode);
    const QString name = settings.value("game").toString();
    const QString file = settings.value("gameFile").toString();
    for (std::size_t i = 0; i < m_games.size(); ++i) {
        if (!name.isEmpty() && Q(m_games[i].game.name) == name && m_games[i].source.isEmpty()) {
            m_game->setCurrentIndex(static_cast<int>(i));
            m_gameIndex = static_cast<int>(i);
        }
    }
    if (!file.isEmpty()) {
        const sim::Checked<sim::Game> read = game::ReadGameFile(file.toStdString(), game::FileKinds::kRegularOnly);
        if (const auto* game = std::get_if<sim::Game>(&read)) {
            m_gameIndex = AddGame({*game, file, std::nullopt});
            m_game->setCurrentIndex(m_gameIndex);
        }
    }
    if (const sim::BonusModeInfo* mode = sim::FindBonusMode(settings.value("bonusMode").toString().toStdString())) {
        SetBonusMode(mode->mode);
    }
    for (std::size_t i = 0; i < m_termsEdits.size(); ++i) {
        const QVariant text = settings.value(QString("terms/") + sim::kTerms[i].key);
        if (!text.isValid()) continue;
        const QSignalBlocker quiet(m_termsEdits[i]);
        m_termsEdits[i]->setText(text.toString());
    }
    m_restoring = false;
}

QString OfferWindow::CopyText() const { return m_model->Text(); }

void OfferWindow::Copy() {
    if (m_answer.GetState() != ExactAnswer::State::kReady) return;
    QApplication::clipboard()->setText(CopyText());
}

void OfferWindow::Save() {
    if (m_answer.GetState() != ExactAnswer::State::kReady || !m_chooseFile) return;
    const QString path = m_chooseFile(
        this, "Save", "CSV of the table (*.csv);;SVG of the chart (*.svg);;PNG of the chart (*.png)", "csv");
    if (path.isEmpty()) return;
    const std::string& chart = m_charts->currentWidget() == m_netWin ? m_netWinSvg : m_balancesSvg;
    const QString suffix = QFileInfo(path).suffix().toLower();
    QByteArray data;
    if (suffix == "csv") {
        data = m_model->Csv().toUtf8();
    } else if (suffix == "svg") {
        data = QByteArray::fromStdString(chart);
    } else if (suffix == "png") {
        data = SvgAsPng(chart);
    } else {
        ShowWarning(this, "Please end the file name in .csv for the table, or .svg or .png for the chart.");
        return;
    }
    if (const std::optional<QString> reason = SaveWhole(path, data)) {
        ShowWarning(this, QString("Could not save %1: %2").arg(QDir::toNativeSeparators(path), *reason));
    }
}

void OfferWindow::PlanBets() {
    if (onPlanBets && m_inputs) onPlanBets(*m_inputs);
}

void OfferWindow::Cancel() {
    if (m_answer.GetState() != ExactAnswer::State::kComputing) return;
    m_stopped = true;
    m_answer.Drop();
}

}  // namespace dravolin::ui
