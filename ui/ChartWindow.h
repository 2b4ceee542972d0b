#pragma once

#include "exact/ExactResults.h"
#include "output/RunText.h"

#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QSvgWidget;

namespace dravolin::ui {

class ExactAnswer;

// The last run's histogram as a chart: bars with their standard errors and the exact shares
// as a line, the run's inputs and seed in the caption. Resizable, a window of its own.
class ChartWindow : public QWidget {
public:
    explicit ChartWindow(QWidget* parent);

    // Draws `run` (the empty chart when null) with the line of `exact` once it is ready.
    void Show(const output::RunOutput* run, const ExactAnswer& exact);

    // The chart as drawn: SVG text.
    const std::string& Svg() const { return m_svg; }
    // What the window says under the chart.
    QString Note() const;

    // The chart of `run` with `exact`'s line when given; before any run, an empty chart.
    static std::string ChartSvg(const output::RunOutput* run, const exact::ExactResults* exact);

    // What Save Chart… does.
    std::function<void()> onSave;

private:
    QSvgWidget* m_chart;
    QLabel* m_note;
    QPushButton* m_save;
    std::string m_svg;
};

}  // namespace dravolin::ui
