#pragma once

#include "videopoker/Cards.h"
#include "videopoker/PaySchedule.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace dravolin::videopoker {

// Which line of a schedule pays a five-card hand. A hand is first read into a key that holds all
// the lines can ask of it (its shape, the ranks that count, flush, straight, the deuces), so the
// lines are walked once per key, not once per hand.
class HandClassifier {
public:
    explicit HandClassifier(const PaySchedule& schedule);

    // The index of the line that pays the five cards at `hand`, or Nothing().
    int ClassOf(const Card* hand) const;

    // The class of the hands no line pays: the number of lines.
    int Nothing() const { return m_nothing; }

private:
    bool m_deuces;
    int m_nothing;
    std::vector<std::uint8_t> m_classOfKey;
};

// The line (0-based) of `schedule` that pays `hand`, or nullopt when none does.
std::optional<std::size_t> PayingLine(const PaySchedule& schedule, const FiveCards& hand);

}  // namespace dravolin::videopoker
