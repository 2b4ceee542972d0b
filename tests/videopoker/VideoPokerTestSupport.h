#pragma once

#include "videopoker/BuiltInMachines.h"
#include "videopoker/Cards.h"
#include "videopoker/ScheduleCheck.h"

#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dravolin::videopoker {

inline void PrintTo(const ScheduleProblem& problem, std::ostream* os) {
    *os << "line " << problem.line << ": " << problem.reason;
}

}  // namespace dravolin::videopoker

namespace dravolin::videopoker::test {

// Five cards from "As Kd 2c Th 9h": rank letter, then suit c, d, h or s.
inline FiveCards CardsOf(std::string_view text) {
    constexpr std::string_view kRanks = "23456789TJQKA";
    constexpr std::string_view kSuits = "cdhs";
    FiveCards cards{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += 3) {
        const std::size_t rank = kRanks.find(text[i]);
        const std::size_t suit = i + 1 < text.size() ? kSuits.find(text[i + 1]) : std::string_view::npos;
        if (rank == std::string_view::npos || suit == std::string_view::npos || count == cards.size()) {
            throw std::invalid_argument("not five cards: " + std::string(text));
        }
        cards[count++] = MakeCard(static_cast<Rank>(rank), static_cast<int>(suit));
    }
    if (count != cards.size()) throw std::invalid_argument("not five cards: " + std::string(text));
    return cards;
}

// The built-in machine `name`, which a test names rightly.
inline const Machine& BuiltIn(std::string_view name) {
    const Machine* machine = FindMachine(name);
    if (machine == nullptr) throw std::invalid_argument("no machine " + std::string(name));
    return *machine;
}

}  // namespace dravolin::videopoker::test
