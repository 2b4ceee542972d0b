/*
 * A read-only text window showing output::ExactFiguresText for a run and the current exact answer,
 * with Copy and Escape to close. Show turns the answer's state into a one-line description and
 * passes it, with the result (null unless ready), to the formatter.
 */
#include "ui/ExactFiguresWindow.h"

#include "output/ExactFiguresText.h"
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

namespace dravolin::ui {

ExactFiguresWindow::ExactFiguresWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("ExactFiguresWindow");
    setWindowTitle("Exact Figures - Dravolin");
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName("figures");
    m_text->setReadOnly(true);
    // Long lines scroll sideways instead of breaking.
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A fixed-width font, so characters line up where the text's spaces put them.
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* copy = buttons->addButton("Copy", QDialogButtonBox::ActionRole);
    copy->setObjectName("copy");
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    // Copies the whole text, not just the selection.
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
        // For example, a threshold of 5 and a draw count of 10 give "independent rounds, p =
        // 5/10".
        state = "independent rounds, p = " + std::to_string(exact.Result()->winThreshold) + "/" +
                std::to_string(sim::kDrawCount);
        break;
    case ExactAnswer::State::kRefused: state = "none: " + exact.Refusal(); break;
    case ExactAnswer::State::kComputing:
        // For example, "being worked out… 42 %".
        state = "being worked out\u2026 " + std::to_string(exact.Percent()) + " %";
        break;
    case ExactAnswer::State::kNone: state = "none yet"; break;
    }
    const QString text = QString::fromStdString(output::ExactFiguresText(run, exact.Result(), state));
    // setPlainText resets selection and scrolling, so it runs only when the text differs. Repeated
    // calls with the same figures then leave the reader's place alone.
    if (text != m_text->toPlainText()) m_text->setPlainText(text);
}

QString ExactFiguresWindow::Text() const { return m_text->toPlainText(); }

}  // namespace dravolin::ui
