#pragma once

#include "output/PlanOutput.h"
#include "plan/BetPlanner.h"
#include "sim/OfferTerms.h"
#include "sim/TermsTable.h"

#include <QFutureWatcher>
#include <QWidget>

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSvgWidget;
class QTabWidget;
class QTableView;

namespace dravolin::platform {
class CWnd;
}

namespace dravolin::ui {

class PlanTableModel;

// The bet planner over the calculator's offer fields, with the terms and plan lists the
// calculator has no field for; opened from the Offer window, over that window's game, terms and
// bonus mode as well, and over cash bets and cash-out lines for a parachute bonus. The search
// runs on worker threads and stops on Cancel or when the window closes; the chosen plan goes
// back into the calculator's Bet, Set New Bet and On Balance.
class PlanBetsWindow : public QWidget {
public:
    // `calculator`: the dialog whose fields the planner reads and fills.
    PlanBetsWindow(platform::CWnd& calculator, QWidget* parent);
    // Stops a search that is still going and waits for it.
    ~PlanBetsWindow() override;

    // Plans on the game, the terms and the bonus mode of `offer` (the Offer window's), with the
    // calculator's deposit, bonus, WR, house edge and players.
    void TakeOffer(const sim::RunInputs& offer);
    // Plans on the calculator's offer alone: the even game, its Sticky box, the terms typed here.
    void TakeCalculatorOffer();

    // Reads the fields and starts the search; a field that does not read says so instead.
    void Search();
    // Stops the search: what was evaluated so far is shown, marked partial.
    void Cancel();
    // Puts the selected plan into the calculator's fields.
    void UseThisPlan();

    bool Searching() const { return m_searching; }
    // The plans of the last search, ranked; and how it went, its plans handed to the ranking.
    const plan::Ranking& Ranked() const;
    const plan::SearchResult& LastSearch() const { return m_search; }
    const plan::PlanRequest& LastRequest() const { return m_request; }
    const std::string& ChartSvg() const { return m_chartSvg; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // A term the planner reads itself, and its field.
    struct TermsEdit {
        const sim::Term* term;
        QLineEdit* edit;
    };

    // What the Offer window gave: its game, terms and whether its bonus is sticky.
    struct OfferSource {
        sim::Game game;
        sim::OfferTerms terms;
        bool sticky = false;
    };

    // The offer and its terms as the fields give them, or nullopt after a message about the
    // first field that does not read. `quiet`: no message, no focus.
    std::optional<plan::PlanRequest> ReadOffer(bool quiet);
    // The plan lists into `request`; false after a message about the first that does not read.
    bool ReadLists(plan::PlanRequest& request);
    std::optional<plan::Plan> CalculatorPlan() const;
    void ShowOffer();
    void ShowParachuteLists();
    void OnFinished();
    void OnProgress();
    void Fail(QWidget* field, const QString& message);
    void SetSearching(bool searching);

    platform::CWnd& m_calculator;
    std::optional<OfferSource> m_fromOffer;
    QLabel* m_offer;
    std::vector<TermsEdit> m_terms;  // in sim::kTerms' order
    QLineEdit* m_bets;
    QLineEdit* m_newBets;
    QLineEdit* m_onBalances;
    QLineEdit* m_cashBets;
    QLineEdit* m_cashOutAts;
    QComboBox* m_objective;
    QLineEdit* m_maxBust;
    QLineEdit* m_maxExpired;
    QPushButton* m_searchButton;
    QPushButton* m_cancel;
    QPushButton* m_use;
    QProgressBar* m_progress;
    QLabel* m_status;
    QTabWidget* m_results;
    QTableView* m_table;
    PlanTableModel* m_model;
    QSvgWidget* m_chart;

    bool m_searching = false;
    bool m_cancelled = false;
    std::stop_source m_stop;
    // A search's plans, or why it failed as a whole.
    struct SearchOutcome {
        plan::SearchResult search;
        std::string failure;
    };
    QFutureWatcher<SearchOutcome> m_watcher;
    plan::PlanRequest m_request;
    const output::ObjectiveName* m_rankedBy = &output::kObjectives[0];
    std::optional<double> m_maxBustPercent;
    std::optional<plan::Plan> m_own;
    std::size_t m_setLeftOut = 0;
    plan::SearchResult m_search;
    std::string m_chartSvg;
};

}  // namespace dravolin::ui
