#pragma once

#include "exact/ExactResults.h"
#include "output/RunOutput.h"
#include "sim/OfferTerms.h"

#include <QAbstractTableModel>

#include <optional>
#include <string>
#include <vector>

namespace dravolin::ui {

// An offer's exact figures as a table, a row for each of output::Figures(): its exact
// value, the standard error a run of the calculator's players would show, and the calculator's
// last run when it had this very offer. Rows that cannot apply to the offer are hidden; those
// that apply but say nothing (a cap's share without a cap) are dimmed.
class OfferFiguresModel : public QAbstractTableModel {
public:
    enum Column { kFigure, kExact, kError, kLastRun, kColumns };

    explicit OfferFiguresModel(QObject* parent = nullptr);

    // The offer the figures are of: which rows apply.
    void SetInputs(const sim::RunInputs& inputs);
    // The exact answer, none when null; `stale`: an older answer, shown until the new one comes.
    void SetExact(const exact::ExactResults* exact, bool stale = false);
    // The calculator's last run, when it had this very offer; none when null.
    void SetLastRun(const output::RunOutput* run);

    bool Shown(int row) const;
    bool Dimmed(int row) const;
    // A cell's number; none where the table shows nothing.
    std::optional<double> Value(int row, Column column) const;
    // The table as tab-separated text: the headings, then one line per figure that applies,
    // every number in full (the shortest text that reads back as the same double).
    QString Text() const { return Delimited('\t'); }
    // The same as CSV.
    QString Csv() const { return Delimited(','); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString Delimited(char separator) const;

    sim::RunInputs m_inputs;
    std::optional<exact::ExactResults> m_exact;
    bool m_stale = false;
    std::optional<output::RunOutput> m_run;
};

}  // namespace dravolin::ui
