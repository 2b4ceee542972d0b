#pragma once

#include "game/GameDescription.h"
#include "output/OfferComparison.h"
#include "output/RunOutput.h"
#include "sim/OfferTerms.h"
#include "ui/ExactAnswer.h"
#include "ui/SaveFile.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSvgWidget;
class QTabWidget;
class QTableView;
class QTimer;

namespace dravolin::platform {
class CWnd;
}

namespace dravolin::ui {

class OfferFiguresModel;

// Asks which paytable to open: the chosen path, empty when the user cancels.
using PaytableChooser = std::function<QString(QWidget* parent)>;

// The calculator's offer analysed exactly: the game, the terms and the bonus mode the
// calculator has no field for, and every figure of the offer worked out for independent rounds
// on a worker thread as soon as an input changes, beside the calculator's last run when it had
// this very offer; the final balances and the net win's distribution as charts.
class OfferWindow : public QWidget {
public:
    using BonusMode = sim::BonusMode;

    // `calculator`: the dialog whose fields the offer is read from.
    OfferWindow(platform::CWnd& calculator, QWidget* parent);
    ~OfferWindow() override;

    // Reads the offer from the calculator's fields and its Sticky box.
    void FromCalculator();
    // The calculator's last run, to show beside the exact figures when it had this offer.
    void SetLastRun(const output::RunOutput* run);

    // The run the inputs give now; none while an input is refused.
    const std::optional<sim::RunInputs>& Inputs() const { return m_inputs; }
    const ExactAnswer& Answer() const { return m_answer; }
    // Answers started since the window was made.
    int AnswersStarted() const { return m_started; }
    // The table as Copy puts it on the clipboard.
    QString CopyText() const;
    // The charts as drawn: SVG text, empty before an answer.
    const std::string& BalancesSvg() const { return m_balancesSvg; }
    const std::string& NetWinSvg() const { return m_netWinSvg; }
    // The charts as the window shows them, at their tab's size.
    const std::string& BalancesShown() const { return m_balancesShown; }
    const std::string& NetWinShown() const { return m_netWinShown; }

    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // Asks which offer file to open; as for a paytable.
    void SetOfferChooser(PaytableChooser chooser) { m_chooseOffer = std::move(chooser); }

    // Opens the offer in the file at `path`: the calculator's part, the game, the bonus mode and
    // the terms. False, after saying why, when it cannot be read.
    bool OpenOffer(const QString& path);
    // The offer shown as an offer file holds it; nullopt, with why in `why`, while the
    // calculator's part does not read.
    std::optional<std::string> OfferText(QString* why = nullptr) const;

    // Where every Offer window keeps its own inputs between launches (the game, the bonus mode and
    // the terms): an INI file; none when empty, as by default.
    static void RememberInputsIn(const QString& iniFile);
    void SetPaytableChooser(PaytableChooser chooser) { m_choosePaytable = std::move(chooser); }

    // What Plan Bets… does with the offer's inputs: opens the planner on them.
    std::function<void(const sim::RunInputs&)> onPlanBets;
    // What Add to Comparison does with the offer worked out: its name (empty without one), inputs
    // and answer.
    std::function<void(output::ComparedOffer)> onAddToComparison;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct RefusalTarget;
    static RefusalTarget TargetOf(sim::Input input);

    // A game of the combo box and where it came from.
    struct GameChoice {
        sim::Game game;
        QString source;                             // the file's path; empty for any other game
        std::optional<game::GameDescription> made;  // a game made in the window, as a file would hold it
    };

    // The entries of the combo box below the games, each opening the dialog that makes one.
    enum class Maker { kVideoPoker, kSlot };

    // The window's parts, built in this order by the constructor.
    QLayout* BuildOfferRow();
    QLayout* BuildInputs();
    QLayout* BuildStatusRow();
    void BuildTable();
    void BuildCharts();
    QWidget* BuildButtons();
    void BuildTimers();
    void LayOut(QLayout* offerRow, QLayout* inputs, QLayout* statusRow, QWidget* buttons);
    // A refusal's line beside the input `name`, hidden until there is one.
    QLabel* MakeMessage(const QString& name);

    void InputChanged();
    void Recompute();
    void ShowAnswer();
    void ShowOffer();
    // The last run beside the figures and on the chart, when it had the offer shown.
    void ShowLastRun();
    void ShowCharts();
    void FillGames();
    void NameGames();
    void OpenPaytable();
    // Opens the dialog that makes a game of `maker`'s kind; a machine read from `source` starts it.
    void OpenMaker(Maker maker, const game::VideoPokerMachine* start = nullptr, const QString& source = {});
    // Chooses `choice`, which joins the games unless it is there already.
    void ChooseGame(GameChoice choice);
    void SaveGame();
    void GameChosen(int index);
    // The index of `choice` among the games, which it joins unless it is there already.
    int AddGame(GameChoice choice);
    void ChooseOffer();
    void SaveOffer();
    void Remember() const;
    void Restore();
    void Copy();
    void Save();
    void PlanBets();
    void AddToComparison();
    void Cancel();
    void SetBonusMode(BonusMode mode);
    BonusMode GetBonusMode() const;
    void Mark(QWidget* field, QLabel* message, const QString& text);
    void ClearMarks();

    platform::CWnd& m_calculator;
    std::optional<sim::SimParams> m_calculatorParams;
    double m_houseEdge = sim::kDefaultHouseEdge;
    std::optional<output::RunOutput> m_lastRun;
    std::optional<sim::RunInputs> m_inputs;
    std::vector<GameChoice> m_games;
    int m_gameIndex = 0;  // the game chosen, kept when a paytable does not open

    QLabel* m_offer;
    QLabel* m_offerMessage;
    QComboBox* m_game;
    QPushButton* m_saveGame;
    QLabel* m_gameMessage;
    QButtonGroup* m_mode;
    std::vector<QRadioButton*> m_modeButtons;  // in sim::kBonusModes' order
    QLabel* m_modeMessage;
    std::vector<QLineEdit*> m_termsEdits;  // in sim::kTerms' order
    std::vector<QLabel*> m_termsMessages;
    QLabel* m_status;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
    QTableView* m_table;
    OfferFiguresModel* m_model;
    QLabel* m_tableNote;
    QTabWidget* m_charts;
    QSvgWidget* m_balances;
    QSvgWidget* m_netWin;
    QLabel* m_chartNote;
    QTimer* m_delay;
    QTimer* m_showProgress;

    ExactAnswer m_answer;
    int m_started = 0;
    bool m_stopped = false;
    std::string m_balancesSvg;  // at the size of a chart file, as saved
    std::string m_netWinSvg;
    std::string m_balancesShown;  // at the tab's size
    std::string m_netWinShown;
    QTimer* m_chartResize;
    FileChooser m_chooseFile;
    PaytableChooser m_choosePaytable;
    PaytableChooser m_chooseOffer;
    QString m_offerSource;  // the offer file the calculator's part came from; empty: the calculator
    std::string m_offerName;
    bool m_restoring = false;
};

}  // namespace dravolin::ui
