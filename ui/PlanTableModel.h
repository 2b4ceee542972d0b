#pragma once

#include "plan/BetPlanner.h"

#include <QAbstractTableModel>

#include <vector>

namespace dravolin::ui {

// Ranked plans as a table: the rank, a mark for the frontier, then the plan table's columns.
// Each cell sorts by its number (Qt::UserRole), not its text.
class PlanTableModel : public QAbstractTableModel {
public:
    explicit PlanTableModel(QObject* parent = nullptr);

    // `plans` best first.
    void SetPlans(std::vector<plan::PlanFigures> plans);
    const std::vector<plan::PlanFigures>& Plans() const { return m_plans; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<plan::PlanFigures> m_plans;
};

}  // namespace dravolin::ui
