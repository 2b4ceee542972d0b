#pragma once

#include "output/OfferComparison.h"
#include "ui/ExactAnswer.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QSvgWidget;
class QTableWidget;

namespace dravolin::ui {

// Offers side by side, each worked out exactly: a column per offer with the best of each row
// marked, and the chance to end with at most each net win, a line per offer.
class CompareOffersWindow : public QWidget {
public:
    explicit CompareOffersWindow(QWidget* parent);

    // Adds `offer` as a new column, after those there are.
    void Add(output::ComparedOffer offer);
    void Remove(int column);
    void Rename(int column, const QString& name);
    // Opens an offer file and adds it once worked out; false, after saying why, when it cannot
    // be read or played.
    bool OpenOffer(const QString& path);

    const std::vector<output::ComparedOffer>& Offers() const { return m_offers; }
    const ExactAnswer& Answer() const { return m_answer; }
    // The table as Copy puts it on the clipboard: tab-separated, every number in full.
    QString CopyText() const;
    const std::string& ChartSvg() const { return m_chartSvg; }

    // Asks which offer file to open, and for a column's new name (empty: cancelled).
    void SetOfferChooser(std::function<QString(QWidget*)> chooser) { m_chooseOffer = std::move(chooser); }
    void SetNameAsker(std::function<QString(QWidget*, const QString&)> asker) { m_askName = std::move(asker); }

private:
    void Show();
    void ShowAnswer();
    int Selected() const;

    std::vector<output::ComparedOffer> m_offers;
    ExactAnswer m_answer;
    std::string m_opening;  // the name of the offer being worked out
    std::string m_chartSvg;
    QTableWidget* m_table;
    QSvgWidget* m_chart;
    QLabel* m_status;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
    std::function<QString(QWidget*)> m_chooseOffer;
    std::function<QString(QWidget*, const QString&)> m_askName;
};

}  // namespace dravolin::ui
