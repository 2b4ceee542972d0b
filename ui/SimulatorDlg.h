/*
 * Declares the calculator dialog, which is both a platform dialog and a RunSource that hands out
 * its last run and a notifier for runs. Its fields move through the private kExchange table in
 * DoDataExchange and its commands through kCommandMap in OnCmdMsg. Each run takes its seed from
 * m_seedSource, and KeepRun takes that seed with the run's stats.
 */
#pragma once

#include "engine/Engine.h"
#include "output/RunText.h"
#include "platform/Dialog.h"
#include "platform/Resource.h"
#include "sim/SimRecords.h"
#include "ui/ColorButton.h"
#include "ui/RunNotifier.h"
#include "ui/RunSource.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace dravolin::ui {

// The calculator: one modal dialog that exchanges its fields with one SimParams and one
// SimResults and runs the simulation on Start or Enter.
class CSimulatorDlg : public platform::CDialog, public RunSource {
public:
    using SeedSource = std::function<std::uint32_t()>;

    explicit CSimulatorDlg(platform::CWnd* pParent = nullptr);
    ~CSimulatorDlg() override;

    // Where each run takes its seed; the clock unless replaced.
    void SetSeedSource(SeedSource source) { m_seedSource = std::move(source); }

    // Returns a reference to the member itself, which starts empty, so a caller sees a later run
    // replace it.
    const std::optional<output::RunOutput>& LastRun() const override { return m_lastRun; }
    RunNotifier& Runs() override { return m_runNotifier; }

protected:
    void DoDataExchange(platform::CDataExchange* pDX) override;
    platform::BOOL OnInitDialog() override;
    platform::HBRUSH OnCtlColor(platform::CDC* pDC, platform::CWnd* pWnd, platform::UINT nCtlColor) override;
    platform::BOOL OnEraseBkgnd(platform::CDC* pDC) override;
    platform::BOOL OnCmdMsg(platform::UINT nID, int nCode) override;

    void OnStartSimulation();
    void OnLinkClicked();

    sim::SimParams m_params;
    sim::SimResults m_results;
    CColorButton m_startButton;

    platform::COLORREF m_fieldBackColor = 0;
    platform::COLORREF m_textColor = 0;
    platform::COLORREF m_windowBackColor = 0;
    platform::COLORREF m_buttonColor = 0;
    platform::CBrush m_windowBrush;
    platform::CBrush m_fieldBrush;
    platform::CBrush m_outputBrush;
    platform::CBrush m_reportBrush;
    platform::HICON m_hIcon = nullptr;

private:
    struct Binding;
    struct CommandEntry;
    // The element types are only declared here, so code outside the class can't name or read these
    // tables.
    static const Binding kExchange[];
    static const CommandEntry kCommandMap[];

    void OnProgress(std::int32_t index);
    // Called with the exchange in progress and one kExchange entry.
    bool KeepsUnreadableResult(platform::CDataExchange* pDX, const Binding& binding) const;

    void KeepRun(std::uint32_t seed, const engine::RunStats& stats);

    SeedSource m_seedSource;
    RunNotifier m_runNotifier;
    std::optional<output::RunOutput> m_lastRun;
    // steady_clock never goes back when the system clock is set, so a time measured from
    // m_lastPaint can't turn negative.
    std::chrono::steady_clock::time_point m_lastPaint;
    std::int32_t m_lastProgressIndex = 0;
};

}  // namespace dravolin::ui
