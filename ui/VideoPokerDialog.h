#pragma once

#include "game/GameDescription.h"
#include "ui/MachineSolve.h"
#include "videopoker/PaySchedule.h"

#include <QDialog>

#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

namespace dravolin::ui {

// A video-poker machine of the player's own: a built-in machine to start from, its lines and
// pays edited in a table, and its return, spread and hit rate as soon as the solver has them.
// The solve runs on a worker thread, with its progress and a Cancel, and starts again once the
// edits have rested; a schedule that cannot be played says why, naming its line.
class VideoPokerDialog : public QDialog {
public:
    explicit VideoPokerDialog(QWidget* parent);

    // Puts `machine` in the inputs, as a game file gives it, and solves it.
    void SetMachine(const game::VideoPokerMachine& machine);

    // The machine and its game once solved, named as the name field says; none before.
    std::optional<game::VideoPokerMachine> Machine() const;
    std::optional<sim::Game> Game() const;
    const MachineSolve& Solve() const { return m_solve; }

private:
    void StartFrom(int machine);
    void Fill(const std::string& name, const videopoker::PaySchedule& schedule);
    void AddLine(const videopoker::PayLine& line);
    void RemoveLine();
    void Edited();
    void Recompute();
    void ShowSolve();
    void Cancel();
    // The schedule the inputs give, or why there is none, naming its line.
    std::optional<videopoker::PaySchedule> ReadSchedule(std::string& why) const;
    std::string Name() const;

    QComboBox* m_machine;
    QLineEdit* m_name;
    QComboBox* m_wild;
    QComboBox* m_lowestPair;
    QTableWidget* m_lines;
    QPushButton* m_addLine;
    QPushButton* m_removeLine;
    QLabel* m_message;
    QLabel* m_figures;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
    QPushButton* m_add;
    QTimer* m_delay;
    QTimer* m_showProgress;
    MachineSolve m_solve;
    bool m_stopped = false;
    bool m_filling = false;  // the inputs are being set, not edited
};

}  // namespace dravolin::ui
