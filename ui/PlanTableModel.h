#pragma once

#include "plan/BetPlanner.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dravolin::ui {

// Ranked plans as a table: the rank, a mark for the frontier, the game when the plans name one,
// a parachute bonus's cash bet and cash-out line, then the plan table's columns. The plans are
// held once, in rank order; a sort reorders a list of their indices, by each cell's number
// (Qt::UserRole), not its text.
class PlanTableModel : public QAbstractTableModel {
public:
    explicit PlanTableModel(QObject* parent = nullptr);

    // `ranking` best first; `request` says which columns its plans need.
    void SetRanking(plan::Ranking ranking, const plan::PlanRequest& request);
    const plan::Ranking& Ranking() const { return m_ranking; }
    // The column naming each plan's game; -1 when the plans are all on the even game.
    int GameColumn() const { return m_gameColumn; }
    // The plan a row shows, as the table is sorted.
    const plan::PlanFigures& PlanAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    // A column: its heading, a plan's cell and the number it sorts by; `rank` is the plan's
    // place in the ranking, 0 first.
    struct Column {
        QString heading;
        std::function<QString(const plan::PlanFigures&, std::size_t rank)> cell;
        std::function<double(const plan::PlanFigures&, std::size_t rank)> value;
    };

    std::size_t IndexAt(int row) const { return m_order[static_cast<std::size_t>(row)]; }

    plan::Ranking m_ranking;
    plan::PlanRequest m_request;  // its games and terms; the lists are not kept
    std::vector<Column> m_columns;
    int m_gameColumn = -1;
    std::vector<std::uint32_t> m_order;  // row -> index into the ranking
};

}  // namespace dravolin::ui
