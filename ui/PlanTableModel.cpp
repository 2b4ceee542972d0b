#include "ui/PlanTableModel.h"

#include "output/PlanOutput.h"

#include <QFont>

namespace dravolin::ui {
namespace {

// The two columns before the plan table's own.
enum LeadColumn { kRank, kFrontier, kLeadColumns };

const char* const kFrontierTip =
    "On the frontier: no other plan has both a higher average win and a lower bust rate.";

}  // namespace

PlanTableModel::PlanTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void PlanTableModel::SetPlans(std::vector<plan::PlanFigures> plans) {
    beginResetModel();
    m_plans = std::move(plans);
    endResetModel();
}

int PlanTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_plans.size());
}

int PlanTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kLeadColumns + static_cast<int>(output::PlanColumns().size());
}

QVariant PlanTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const plan::PlanFigures& f = m_plans[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (column == kRank) return index.row() + 1;
        if (column == kFrontier) return f.frontier ? QStringLiteral("*") : QString();
        return QString::fromStdString(output::PlanColumns()[static_cast<std::size_t>(column - kLeadColumns)].cell(f));
    case Qt::UserRole:
        if (column == kRank) return index.row() + 1;
        if (column == kFrontier) return f.frontier ? 1 : 0;
        return output::PlanColumns()[static_cast<std::size_t>(column - kLeadColumns)].value(f);
    case Qt::TextAlignmentRole:
        return column == kFrontier ? int(Qt::AlignCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole:
        if (f.frontier) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ToolTipRole:
        return f.frontier ? QString::fromUtf8(kFrontierTip) : QVariant();
    default: return {};
    }
}

QVariant PlanTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::ToolTipRole && section == kFrontier) return QString::fromUtf8(kFrontierTip);
    if (role != Qt::DisplayRole) return {};
    if (section == kRank) return QStringLiteral("rank");
    if (section == kFrontier) return QStringLiteral("frontier");
    if (section < columnCount()) return QString::fromUtf8(output::PlanColumns()[static_cast<std::size_t>(section - kLeadColumns)].heading);
    return {};
}

}  // namespace dravolin::ui
