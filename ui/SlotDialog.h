#pragma once

#include "game/GameDescription.h"

#include <QDialog>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dravolin::ui {

// A slot from the figures a player knows: its return, its SD or a volatility rating, its hit
// rate and its max win, made into a paytable as dravolin-cli's slot: text is (slot::MakeSlot) as
// they are typed. A figure out of range, or one the others leave no slot for, is refused at its
// field with the range it must lie in.
class SlotDialog : public QDialog {
public:
    explicit SlotDialog(QWidget* parent);

    // The slot and its game, named as the name field says or else by their text; none while a
    // figure is refused.
    const std::optional<game::SlotMachine>& Machine() const { return m_machine; }
    const std::optional<sim::Game>& Game() const { return m_game; }

private:
    void Recompute();
    void Refuse(const std::string& reason);

    std::vector<QLineEdit*> m_edits;  // return, sd, hit, max
    std::vector<QLabel*> m_messages;  // the same, and the volatility's last
    QLineEdit* m_name;
    QComboBox* m_volatility;
    QLabel* m_made;
    QPushButton* m_add;
    std::optional<game::SlotMachine> m_machine;
    std::optional<sim::Game> m_game;
};

}  // namespace dravolin::ui
