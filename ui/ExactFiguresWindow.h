#pragma once

#include "output/RunOutput.h"

#include <QWidget>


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

private:
    QPlainTextEdit* m_text;
};

}  // namespace dravolin::ui
