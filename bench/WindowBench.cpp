// A default run in the calculator window against the engine alone, side by side in one
// process, offscreen. The window's share is its refreshes: 100 writes of all fields and
// the paints between them.
#include "engine/Engine.h"
#include "sim/Report.h"
#include "sim/RunRules.h"
#include "text/FieldText.h"
#include "ui/SimulatorDlg.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using dravolin::sim::SimParams;
using dravolin::sim::SimResults;

constexpr std::uint32_t kBenchSeed = 20261216;

SimResults EngineRun() {
    const SimParams params = dravolin::sim::kDialogDefaults;
    SimResults results;
    dravolin::sim::PrepareRun(params, results);
    dravolin::engine::RunSimulations(params, results, {}, kBenchSeed);
    return results;
}

void BM_EngineDefaultRun(benchmark::State& state) {
    const double expected = EngineRun().averageWin;
    for (auto _ : state) {
        const SimResults results = EngineRun();
        if (results.averageWin != expected) {
            state.SkipWithError("the engine's result changed between runs");
            break;
        }
    }
}

void BM_WindowDefaultRun(benchmark::State& state) {
    SimResults expected = EngineRun();
    dravolin::sim::BuildHistogramReport(dravolin::sim::kDialogDefaults, expected);
    const QString expectedReport = QString::fromLatin1(expected.reportText.c_str());
    const QString expectedAverage = QString::fromStdString(dravolin::field_text::WriteNumber(expected.averageWin));

    dravolin::ui::CSimulatorDlg dlg;
    dlg.SetSeedSource([] { return kBenchSeed; });
    dlg.Create();
    QApplication::processEvents();
    auto* start = dlg.m_hWnd->findChild<QPushButton*>("IDC_START");
    const auto* report = dlg.m_hWnd->findChild<QLabel*>("IDC_REPORT");
    const auto* average = dlg.m_hWnd->findChild<QLineEdit*>("IDC_AVERAGE_WINS");

    for (auto _ : state) {
        start->click();
        if (report->text() != expectedReport || average->text() != expectedAverage) {
            state.SkipWithError("the window shows another result than the engine");
            break;
        }
        state.PauseTiming();
        QApplication::processEvents();  // what the window does between runs
        state.ResumeTiming();
    }
}

BENCHMARK(BM_EngineDefaultRun)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_WindowDefaultRun)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
