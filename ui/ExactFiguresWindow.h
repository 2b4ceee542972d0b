#pragma once

#include "output/RunText.h"
#include "exact/ExactResults.h"

#include <QWidget>

#include <string>
#include <string_view>

class QPlainTextEdit;

namespace dravolin::ui {

class ExactAnswer;

// The last run's figures beside their exact values, each with its standard error and how many
// standard errors apart the two are; then what only the exact answer knows. Text to select and
// copy.
class ExactFiguresWindow : public QWidget {
public:
    explicit ExactFiguresWindow(QWidget* parent);

    void Show(const output::RunOutput& run, const ExactAnswer& exact);
    QString Text() const;

    // The table of `run` against `exact` (none while it is worked out or refused); `state`
    // says where the exact answer stands.
    static std::string FiguresText(const output::RunOutput& run, const exact::ExactResults* exact,
                                   std::string_view state);

private:
    QPlainTextEdit* m_text;
};

}  // namespace dravolin::ui
