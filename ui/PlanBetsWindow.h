#pragma once

#include "output/PlanOutput.h"
#include "plan/BetPlanner.h"

#include <QFutureWatcher>
#include <QWidget>

#include <optional>
#include <stop_token>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QSvgWidget;
class QTableView;

namespace dravolin::platform {
class CWnd;
}

namespace dravolin::ui {

class PlanTableModel;

// The bet planner over the calculator's offer fields, with the terms and plan lists the
// calculator has no field for. The search runs on worker threads and can be cancelled; the
// chosen plan goes back into the calculator's Bet, Set New Bet and On Balance.
class PlanBetsWindow : public QWidget {
public:
    // `calculator`: the dialog whose fields the planner reads and fills.
    PlanBetsWindow(platform::CWnd& calculator, QWidget* parent);
    // Stops a search that is still going and waits for it.
    ~PlanBetsWindow() override;

    // Reads the fields and starts the search; a field that does not read says so instead.
    void Search();
    // Stops the search: what was evaluated so far is shown, marked partial.
    void Cancel();
    // Puts the selected plan into the calculator's fields.
    void UseThisPlan();

    bool Searching() const { return m_searching; }
    // The plans of the last search, ranked, and how it went.
    const plan::Ranking& Ranked() const { return m_ranking; }
    const plan::SearchResult& LastSearch() const { return m_search; }
    const plan::PlanRequest& LastRequest() const { return m_request; }
    const std::string& ChartSvg() const { return m_chartSvg; }

protected:
    bool event(QEvent* event) override;

private:
    struct OfferField;
    struct TermsField;
    static const OfferField kOfferFields[];
    static const TermsField kTermsFields[];

    // The offer and its terms as the fields give them, or nullopt after a message about the
    // first field that does not read. `quiet`: no message, no focus.
    std::optional<plan::PlanRequest> ReadOffer(bool quiet);
    // The plan lists into `request`; false after a message about the first that does not read.
    bool ReadLists(plan::PlanRequest& request);
    std::optional<plan::Plan> CalculatorPlan() const;
    void ShowOffer();
    void OnFinished();
    void Fail(QWidget* field, const QString& message);
    void SetSearching(bool searching);

    platform::CWnd& m_calculator;
    QLabel* m_offer;
    QLineEdit* m_contribution;
    QLineEdit* m_maxCashout;
    QLineEdit* m_maxBet;
    QLineEdit* m_bets;
    QLineEdit* m_newBets;
    QLineEdit* m_onBalances;
    QComboBox* m_objective;
    QLineEdit* m_maxBust;
    QPushButton* m_searchButton;
    QPushButton* m_cancel;
    QPushButton* m_use;
    QProgressBar* m_progress;
    QLabel* m_status;
    QTableView* m_table;
    PlanTableModel* m_model;
    QSortFilterProxyModel* m_sorted;
    QSvgWidget* m_chart;

    bool m_searching = false;
    std::stop_source m_stop;
    QFutureWatcher<plan::SearchResult> m_watcher;
    plan::PlanRequest m_request;
    const output::ObjectiveName* m_rankedBy = &output::kObjectives[0];
    std::optional<double> m_maxBustPercent;
    std::optional<plan::Plan> m_own;
    plan::SearchResult m_search;
    plan::Ranking m_ranking;
    std::string m_chartSvg;
};

}  // namespace dravolin::ui
