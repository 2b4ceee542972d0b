/*
 * Builds the slot form from kFigures and remakes the slot from it on every edit. The constructor
 * lays out one row per figure, puts the volatility combo on its own row just before the SD, and
 * places a hidden red message label beside each. It fills m_edits and m_messages in kFigures'
 * order, so one index means the same figure in both. Recompute clears every refusal, joins the
 * fields into slot text, parses it and makes the game. It then either hands a refusal to Refuse,
 * which finds the figure by the key its reason starts with, or shows the made slot's figures and
 * enables Add.
 */
#include "ui/SlotDialog.h"

#include "slot/MakeSlot.h"
#include "slot/SlotText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace dravolin::ui {
namespace {

// A figure of the slot: its key in a slot's text, which its refusals begin with, and its field.
struct Figure {
    // Three uses at once: the edit's object name, the name in the key=value text, and the prefix
    // of a refusal for this figure.
    const char* key;
    const char* label;
    const char* tip;
    // The edit's text when the dialog opens.
    const char* start;
};

const Figure kFigures[] = {
    {"return", "&Return (%):", "What the stakes bring back, in percent: 50 to 100.", "96"},
    {"sd", "&SD per bet:", "The standard deviation of one spin's return per unit staked, as some makers publish it.",
     "8"},
    {"hit", "&Hit rate (%):", "The share of spins that pay anything, a win below the stake included.", "25"},
    {"max", "&Max win (x):", "The top prize as a multiple of the stake: above 3, at most 1,000,000.", "5000"},
};
// Index of the SD in kFigures. The volatility row is inserted just before it, and a chosen rating
// disables this edit and takes the place of its term in the text.
constexpr std::size_t kSd = 1;

// The ratings, by a convention of our own that doubles the SD at each step.
const slot::Volatility kRatings[] = {slot::Volatility::kLow, slot::Volatility::kMedium, slot::Volatility::kHigh,
                                     slot::Volatility::kVeryHigh};
// The combo's object name and the key its refusals begin with. The text itself writes the key as a
// literal.
constexpr const char* kVolatilityKey = "volatility";

const QColor kRefusedColour(198, 40, 40);

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Digits and a point: what a slot's text takes, and nothing that would split it.
bool IsPlain(const QString& text) {
    // Every character must be a digit or a point, and QChar::isDigit also accepts other scripts'
    // digits, so the second test keeps only ASCII. For example, "9 6" fails on the space. An empty
    // field or "1.2.3" passes here and reaches ParseSlotText as it stands.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() || c == '.'; }) &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
}

}  // namespace

SlotDialog::SlotDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("SlotDialog");
    setWindowTitle("Slot by Return - Dravolin");

    // Each label is named key + "Message", which is how the loop after the rows finds the labels
    // again with findChild.
    const auto message = [this](const QString& key) {
        auto* label = new QLabel(this);
        label->setObjectName(key + "Message");
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, kRefusedColour);
        label->setPalette(palette);
        label->hide();
        return label;
    };
    auto* grid = new QGridLayout;
    // Column 2, the messages, takes any spare width.
    grid->setColumnStretch(2, 1);
    int row = 0;
    m_name = new QLineEdit(this);
    m_name->setObjectName("name");
    m_name->setToolTip("The name the slot goes by in the list of games; left empty, its figures' text.");
    auto* nameLabel = new QLabel("&Name:", this);
    nameLabel->setBuddy(m_name);
    grid->addWidget(nameLabel, row, 0);
    grid->addWidget(m_name, row++, 1, 1, 2);
    m_volatility = new QComboBox(this);
    m_volatility->setObjectName(kVolatilityKey);
    m_volatility->setToolTip(
        "A volatility rating in place of the SD: low, medium, high and very high stand for an SD of 3, 6, 12 and "
        "24, a rough convention of our own. Give the SD when it is known.");
    // Item 0 carries no data, so currentData() is an empty string there, which Recompute reads as
    // "the SD is typed". Each rating's data is its name.
    m_volatility->addItem("Given as an SD");
    for (const slot::Volatility rating : kRatings) {
        m_volatility->addItem(
            QString("%1 (SD %2)").arg(Q(std::string(slot::VolatilityName(rating)))).arg(slot::VolatilitySd(rating)),
            Q(std::string(slot::VolatilityName(rating))));
    }
    for (std::size_t i = 0; i < std::size(kFigures); ++i) {
        const Figure& f = kFigures[i];
        // The grid's rows run: name, return, volatility, SD, hit, max.
        if (i == kSd) {
            auto* label = new QLabel("&Volatility:", this);
            label->setBuddy(m_volatility);
            grid->addWidget(label, row, 0);
            grid->addWidget(m_volatility, row, 1);
            grid->addWidget(message(kVolatilityKey), row++, 2);
        }
        auto* edit = new QLineEdit(QString::fromUtf8(f.start), this);
        edit->setObjectName(f.key);
        edit->setToolTip(QString::fromUtf8(f.tip));
        auto* label = new QLabel(QString::fromUtf8(f.label), this);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        QLabel* note = message(f.key);
        grid->addWidget(note, row++, 2);
        m_edits.push_back(edit);
        // Every keystroke remakes the slot, so what is shown never lags the fields.
        connect(edit, &QLineEdit::textChanged, this, &SlotDialog::Recompute);
    }
    // The messages in kFigures' order, the volatility's last.
    for (const Figure& f : kFigures) m_messages.push_back(findChild<QLabel*>(QString(f.key) + "Message"));
    // m_messages ends up with one more entry than m_edits; Refuse relies on that last index
    // meaning the combo.
    m_messages.push_back(findChild<QLabel*>(QString(kVolatilityKey) + "Message"));

    m_made = new QLabel(this);
    m_made->setObjectName("made");
    m_made->setWordWrap(true);
    m_made->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox(this);
    m_add = buttons->addButton("Add to List", QDialogButtonBox::AcceptRole);
    m_add->setObjectName("add");
    m_add->setToolTip("Adds the slot to the Offer window's games.");
    buttons->addButton(QDialogButtonBox::Close);
    // Accept needs no check of its own, since Add is enabled only while m_game holds a slot.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_name, &QLineEdit::textChanged, this, &SlotDialog::Recompute);
    connect(m_volatility, &QComboBox::currentIndexChanged, this, &SlotDialog::Recompute);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_made);
    layout->addStretch(1);
    layout->addWidget(buttons);
    resize(620, sizeHint().height());
    // Run once before the dialog opens, so the start values are checked and shown. It needs
    // m_edits, m_messages, m_name and m_add, all set above.
    Recompute();
}

// For example, "return: expected a plain decimal number…" matches i = 0. The reason is shown as
// "Expected a plain decimal number…" beside the return edit, and that edit gets a red border. A
// reason starting with no key goes whole into m_made.
void SlotDialog::Refuse(const std::string& reason) {
    // A refusal names its figure first: shown at that figure's field, without the name.
    for (std::size_t i = 0; i < m_messages.size(); ++i) {
        // Only the last index lies past kFigures, and it stands for the volatility combo.
        const std::string key = i < std::size(kFigures) ? kFigures[i].key : kVolatilityKey;
        // The ": " after the key means a reason must name the key exactly, so "max" can't match a
        // longer word.
        if (!reason.starts_with(key + ": ")) continue;
        // Beside its field, a sentence of its own.
        QString shown = Q(reason.substr(key.size() + 2));
        if (!shown.isEmpty()) shown[0] = shown[0].toUpper();
        m_messages[i]->setText(shown);
        m_messages[i]->show();
        // Index 4 lies past m_edits, so the red border goes on the volatility combo.
        QWidget* field = i < m_edits.size() ? static_cast<QWidget*>(m_edits[i]) : m_volatility;
        // Recompute clears this border by setting an empty style sheet.
        field->setStyleSheet(QString("%1 { border: 1px solid %2; }")
                                 .arg(QString::fromUtf8(field->metaObject()->className()), kRefusedColour.name()));
        return;
    }
    m_made->setText(Q(reason));
}

void SlotDialog::Recompute() {
    // Each pass starts with no refusal and no slot, so Machine() and Game() are empty on every
    // early return below.
    for (QLabel* message : m_messages) message->hide();
    for (QLineEdit* edit : m_edits) edit->setStyleSheet(QString());
    m_volatility->setStyleSheet(QString());
    m_made->clear();
    m_machine.reset();
    m_game.reset();
    const QString rating = m_volatility->currentData().toString();
    // The SD edit is enabled only while "Given as an SD" is chosen.
    m_edits[kSd]->setEnabled(rating.isEmpty());

    std::string text(slot::kSlotPrefix);
    for (std::size_t i = 0; i < std::size(kFigures); ++i) {
        const std::string key = kFigures[i].key;
        std::string value = m_edits[i]->text().trimmed().toStdString();
        // A rating replaces the SD term, for example "…return=96,volatility=<rating
        // name>,hit=25,max=5000".
        if (i == kSd && !rating.isEmpty()) {
            text += "volatility=" + rating.toStdString() + ",";
            continue;
        }
        // Tested on the same trimmed text that goes into value.
        if (!IsPlain(m_edits[i]->text().trimmed())) {
            Refuse(key + ": expected a plain decimal number such as 96.5, got '" + value + "'");
            m_add->setEnabled(false);
            return;
        }
        text += key + "=" + value + ",";
    }
    // Drops the trailing comma. All four figures have appended a term by this point, so one is
    // always there.
    text.pop_back();
    const sim::Checked<slot::SlotFigures> figures = slot::ParseSlotText(text);
    // A refused parse is carried as a refused game, so both failures reach the one Refuse call
    // below.
    sim::Checked<sim::Game> made = std::holds_alternative<slot::SlotFigures>(figures)
                                       ? slot::MakeSlot(std::get<slot::SlotFigures>(figures))
                                       : sim::Checked<sim::Game>(std::get<sim::Refusal>(figures));
    if (const auto* refusal = std::get_if<sim::Refusal>(&made)) {
        Refuse(refusal->reason);
        m_add->setEnabled(false);
        return;
    }
    sim::Game& game = std::get<sim::Game>(made);
    // The name MakeSlot gave. It serves as the placeholder and, when the name field is empty, as
    // the name.
    const std::string canonical = game.name;
    m_name->setPlaceholderText(Q(canonical));
    const QString name = m_name->text().trimmed();
    game.name = name.isEmpty() ? canonical : name.toStdString();
    // Built from the same name as game, so Machine() and Game() always agree.
    m_machine = game::SlotMachine{game.name, std::get<slot::SlotFigures>(figures)};
    const sim::GameStats stats = sim::StatsOf(game);
    const QLocale locale;
    m_made->setText(QString("%1: %2 prizes up to %3x; return %4 %, SD per bet %5, hit %6 %.")
                        .arg(Q(canonical))
                        .arg(game.outcomes.size() - 1)
                        .arg(Q(slot::PlainDecimal(std::get<slot::SlotFigures>(figures).maxWin)),
                             locale.toString(stats.returnPercent, 'f', 4), locale.toString(stats.sdPerBet, 'f', 4),
                             locale.toString(stats.hitPercent, 'f', 2)));
    // Moved last, because canonical, stats and the text above were all taken from game.
    m_game = std::move(game);
    m_add->setEnabled(true);
}

}  // namespace dravolin::ui
