/*
 * A Qt table model with one row per entry of output::Figures() and kColumns columns, holding
 * copies of the run inputs, the exact results and the last run. Each setter replaces its copy and
 * emits dataChanged over what it affects: the whole table for inputs or exact results, only the
 * last-run column for a run. Cells are worked out on demand through output::CellsOf. Qt::UserRole
 * gives the raw number, while the display text is formatted for the locale with decimals chosen by
 * the figure's unit.
 */
#include "ui/OfferFiguresModel.h"

#include "output/FigureTable.h"

#include <QBrush>
#include <QLocale>
#include <QPalette>

#include <cmath>

namespace dravolin::ui {
namespace {

using output::Figure;
using output::FigureUnit;

const Figure& FigureAt(int row) { return output::Figures()[static_cast<std::size_t>(row)]; }

// Chances get four decimals, rounds none, and dollars, percent and hours two. The final return
// covers a value outside the listed units.
int Decimals(FigureUnit unit) {
    switch (unit) {
    case FigureUnit::kChance: return 4;
    case FigureUnit::kRounds: return 0;
    case FigureUnit::kDollars:
    case FigureUnit::kPercent:
    case FigureUnit::kHours: return 2;
    }
    return 2;
}

// Cents, hundredths of a percent, thousands grouped as the user's locale groups them.
QString ShownText(double value, FigureUnit unit) {
    // Infinite or NaN values show as a dash.
    if (!std::isfinite(value)) return QString::fromUtf8("\u2013");
    // For example, 1234.5 dollars shows as "1,234.50" in an English locale.
    return QLocale().toString(value, 'f', Decimals(unit));
}

}  // namespace

OfferFiguresModel::OfferFiguresModel(QObject* parent) : QAbstractTableModel(parent) {}

void OfferFiguresModel::SetInputs(const sim::RunInputs& inputs) {
    m_inputs = inputs;
    emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
}

void OfferFiguresModel::SetExact(const exact::ExactResults* exact, bool stale) {
    if (exact != nullptr) {
        // The model keeps its own copy, so the caller's object need not outlive it.
        m_exact = *exact;
    } else {
        m_exact.reset();
    }
    // Stale greys the exact and error columns without hiding their values.
    m_stale = stale;
    emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
}

void OfferFiguresModel::SetLastRun(const output::RunOutput* run) {
    if (run != nullptr) {
        // The copy is kept until the next call, and null clears it.
        m_run = *run;
    } else {
        m_run.reset();
    }
    emit dataChanged(index(0, kLastRun), index(rowCount() - 1, kLastRun));
}

bool OfferFiguresModel::Shown(int row) const { return output::AppliesTo(FigureAt(row), m_inputs); }

bool OfferFiguresModel::Dimmed(int row) const { return output::SaysNothingFor(FigureAt(row), m_inputs); }

std::optional<double> OfferFiguresModel::Value(int row, Column column) const {
    // Out-of-range rows and the figure column give no value.
    if (row < 0 || row >= rowCount()) return std::nullopt;
    const output::FigureCells cells =
        output::CellsOf(FigureAt(row), m_exact ? &*m_exact : nullptr, m_run ? &*m_run : nullptr);
    switch (column) {
    case kExact: return cells.exact;
    case kError: return cells.error;
    case kLastRun: return cells.run;
    default: return std::nullopt;
    }
}

QString OfferFiguresModel::Delimited(char separator) const {
    return QString::fromStdString(
        output::OfferFiguresTable(m_inputs, m_exact ? &*m_exact : nullptr, m_run ? &*m_run : nullptr, separator));
}

int OfferFiguresModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(output::Figures().size());
}

int OfferFiguresModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant OfferFiguresModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Figure& r = FigureAt(index.row());
    const auto column = static_cast<Column>(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        if (column == kFigure) return QString::fromUtf8(r.label);
        const std::optional<double> v = Value(index.row(), column);
        if (!v) return QString();
        // Error cells are prefixed "± ", for example "± 0.0123".
        return column == kError ? QString::fromUtf8("\u00B1 ") + ShownText(*v, r.unit) : ShownText(*v, r.unit);
    }
    case Qt::UserRole: {
        const std::optional<double> v = Value(index.row(), column);
        // The unrounded value, or an empty variant when there is none.
        return v ? QVariant(*v) : QVariant();
    }
    case Qt::TextAlignmentRole:
        return column == kFigure ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // Whole rows grey out when the figure says nothing for these inputs. The exact and error
        // cells also grey out when stale, using the default palette's disabled text brush.
        if (Dimmed(index.row()) || (m_stale && column == kExact) || (m_stale && column == kError)) {
            return QPalette().brush(QPalette::Disabled, QPalette::Text);
        }
        return {};
    case Qt::ToolTipRole:
        if (Dimmed(index.row())) {
            // Cap figures are dimmed for offers without a cap. Every other dimmed figure is put
            // down to the bet switch.
            return r.applies == output::FigureApplies::kCap ? QStringLiteral("The offer has no cash-out cap.")
                                                            : QStringLiteral("The calculator's bet switch is off.");
        }
        return {};
    default: return {};
    }
}

QVariant OfferFiguresModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal headers within the column range are given.
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
    if (role == Qt::DisplayRole) return QString::fromUtf8(output::kOfferFigureHeadings[section]);
    if (role == Qt::ToolTipRole) {
        switch (section) {
        case kExact: return QStringLiteral("Worked out exactly, for independent rounds.");
        case kError: return QStringLiteral("The standard error a run of the calculator's players would show.");
        case kLastRun: return QStringLiteral("The calculator's last run, when it had this very offer.");
        default: return {};
        }
    }
    return {};
}

}  // namespace dravolin::ui
