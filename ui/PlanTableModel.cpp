/*
 * Backs the planner window's results table with a ranking of plans and the columns built from a
 * plan request. It never reorders the ranked plans: sorting only permutes the row-to-plan index
 * m_order, and each cell is computed on the fly by its column's cell and value functions.
 * SetRanking resets the whole model. Before its first call there are no plans, but columnCount and
 * headerData still describe the columns of a default request. sort() moves persistent indices,
 * such as the selection, along with the plans they showed.
 */
#include "ui/PlanTableModel.h"

#include "output/PlanOutput.h"

#include <QFont>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace dravolin::ui {
namespace {

using plan::PlanFigures;

// The columns before the plan table's own: the rank and the frontier mark.
constexpr int kFrontier = 1;

const char* const kFrontierTip = "On the frontier: no other plan has both a higher average win and a lower bust rate.";

// The columns of plans on the even game, shown before the first search.
const std::vector<output::PlanColumn>& PlainColumns() {
    // A default-constructed request stands for plans on the even game; both statics are built on
    // first call and reused.
    static const plan::PlanRequest plain;
    static const std::vector<output::PlanColumn> columns = output::PlanColumns(plain);
    return columns;
}

// Not-a-number sorts after every number.
bool Before(double a, double b) { return !std::isnan(a) && (std::isnan(b) || a < b); }

}  // namespace

PlanTableModel::PlanTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// The stored copy of the request has its five plan lists emptied, so the columns built from it,
// and anything later reading m_request, never see those lists.
void PlanTableModel::SetRanking(plan::Ranking ranking, const plan::PlanRequest& request) {
    beginResetModel();
    m_ranking = std::move(ranking);
    m_request = request;
    for (auto* list :
         {&m_request.bets, &m_request.newBets, &m_request.onBalances, &m_request.cashBets, &m_request.cashOutAts}) {
        *list = {};
    }
    // Starts as the identity, so row r shows plan r, the ranking's order.
    m_order.resize(m_ranking.plans.size());
    std::iota(m_order.begin(), m_order.end(), std::uint32_t{0});

    m_columns.clear();
    m_gameColumn = -1;
    // The rank passed in is the plan's index in the ranking, not its row, so a plan keeps its rank
    // number under any sort.
    m_columns.push_back({"rank", [](const PlanFigures&, std::size_t rank) { return QString::number(rank + 1); },
                         [](const PlanFigures&, std::size_t rank) { return static_cast<double>(rank + 1); }});
    m_columns.push_back({"frontier", [](const PlanFigures& f, std::size_t) { return f.frontier ? "*" : QString(); },
                         [](const PlanFigures& f, std::size_t) { return f.frontier ? 1.0 : 0.0; }});
    // As the command line's table.
    for (output::PlanColumn& c : output::PlanColumns(m_request)) {
        m_columns.push_back(
            {QString::fromStdString(c.heading),
             [cell = std::move(c.cell)](const PlanFigures& f, std::size_t) { return QString::fromStdString(cell(f)); },
             [value = std::move(c.value)](const PlanFigures& f, std::size_t) { return value(f); }});
        // Remembers which column holds the game, or -1 if the request gives none.
        if (c.heading == "game") m_gameColumn = static_cast<int>(m_columns.size()) - 1;
    }
    endResetModel();
}

// Maps a view row to its plan through m_order.
const PlanFigures& PlanTableModel::PlanAt(int row) const { return m_ranking.plans[IndexAt(row)]; }

int PlanTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_order.size());
}

int PlanTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // Before the first search: the columns of plain plans.
    return m_columns.empty() ? 2 + static_cast<int>(PlainColumns().size()) : static_cast<int>(m_columns.size());
}

QVariant PlanTableModel::data(const QModelIndex& index, int role) const {
    // Before the first search m_columns is empty, so every cell is empty even though columnCount
    // reports the plain columns.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= static_cast<int>(m_columns.size()))
        return {};
    const std::size_t rank = IndexAt(index.row());
    const PlanFigures& f = m_ranking.plans[rank];
    const Column& column = m_columns[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole: return column.cell(f, rank);
    case Qt::UserRole: return column.value(f, rank);
    case Qt::TextAlignmentRole:
        return index.column() == kFrontier ? int(Qt::AlignCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole:
        if (f.frontier) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ToolTipRole: return f.frontier ? QString::fromUtf8(kFrontierTip) : QVariant();
    default: return {};
    }
}

QVariant PlanTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::ToolTipRole && section == kFrontier) return QString::fromUtf8(kFrontierTip);
    if (role != Qt::DisplayRole) return {};
    if (!m_columns.empty()) return m_columns[static_cast<std::size_t>(section)].heading;
    if (section == 0) return QStringLiteral("rank");
    if (section == kFrontier) return QStringLiteral("frontier");
    // Sections from 2 on index the plain columns, shifted past rank and frontier.
    return QString::fromStdString(PlainColumns()[static_cast<std::size_t>(section - 2)].heading);
}

void PlanTableModel::sort(int column, Qt::SortOrder order) {
    // Before the first search there are no columns, so sorting does nothing.
    if (column < 0 || column >= static_cast<int>(m_columns.size())) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Records the plan behind each persistent index before m_order changes, so the indices can
    // follow their plans afterwards.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::uint32_t> held;  // the plan each persistent index shows
    held.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before) held.push_back(m_order[static_cast<std::size_t>(index.row())]);

    const Column& c = m_columns[static_cast<std::size_t>(column)];
    // Passes the plan index as the rank, the same way data() does.
    const auto value = [&](std::uint32_t i) { return c.value(m_ranking.plans[i], i); };
    // Ties keep the ranking's order, in either direction.
    std::stable_sort(m_order.begin(), m_order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const double x = value(a), y = value(b);
        // Ascending puts NaN values last; because descending swaps the arguments to Before, NaN
        // values then come first.
        return order == Qt::AscendingOrder ? Before(x, y) : Before(y, x);
    });

    std::vector<std::uint32_t> rowOf(m_order.size());
    // Inverts the new order. With m_order now {2,0,1}, plan 0 sits in row 1, so an index that
    // showed plan 0 moves to row 1 in the same column.
    for (std::size_t row = 0; row < m_order.size(); ++row) rowOf[m_order[row]] = static_cast<std::uint32_t>(row);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        after << index(static_cast<int>(rowOf[held[static_cast<std::size_t>(i)]]), before[i].column());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace dravolin::ui
