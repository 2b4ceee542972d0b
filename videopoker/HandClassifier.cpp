#include "videopoker/HandClassifier.h"

#include <algorithm>
#include <array>
#include <bit>

namespace dravolin::videopoker {
namespace {

constexpr int kDeuce = static_cast<int>(Rank::k2);
constexpr int kAce = static_cast<int>(Rank::kAce);
constexpr std::uint16_t kWheel = 0x100F;               // A 2 3 4 5
constexpr std::uint16_t kBroadway = 0x1F00;            // T J Q K A
constexpr int kWindowCount = kRanks - kHandCards + 2;  // the wheel, then 2-6 up to T-A

constexpr std::uint16_t Window(int w) { return w == 0 ? kWheel : static_cast<std::uint16_t>(0x1F << (w - 1)); }

// The top rank of the straight that five distinct ranks make, or -1: the wheel's is the five.
int StraightTop(std::uint16_t bits) {
    for (int w = 0; w < kWindowCount; ++w) {
        if (bits == Window(w)) return w + 3;
    }
    return -1;
}

// Whether wild cards can fill `bits` out to a straight.
bool FitsWindow(std::uint16_t bits) {
    for (int w = 0; w < kWindowCount; ++w) {
        if ((bits & ~Window(w)) == 0) return true;
    }
    return false;
}

// A natural hand by its shape; r1 is the rank a pair line asks of it (the pair, the higher pair,
// the trips, the higher of a full house's two ranks, the quad) or a straight's top; r2 the
// quad's kicker.
enum Shape { kHighCard, kOnePair, kTwoPairs, kTrips, kFull, kQuads, kShapes };

struct NaturalReading {
    int shape = kHighCard;
    int r1 = 0;
    int r2 = 0;
    bool flush = false;
    bool straight = false;
};

constexpr int kNaturalKeys = kShapes * kRanks * kRanks * 4;

int KeyOf(const NaturalReading& h) {
    return (((h.shape * kRanks + h.r1) * kRanks + h.r2) * 2 + (h.flush ? 1 : 0)) * 2 + (h.straight ? 1 : 0);
}

NaturalReading ReadNatural(const Card* hand) {
    std::array<int, kRanks> count{};
    unsigned bits = 0;
    bool flush = true;
    for (int i = 0; i < kHandCards; ++i) {
        const int rank = RankOf(hand[i]);
        ++count[static_cast<std::size_t>(rank)];
        bits |= 1u << rank;
        flush = flush && SuitOf(hand[i]) == SuitOf(hand[0]);
    }
    if (std::popcount(bits) == kHandCards) {
        const int top = StraightTop(static_cast<std::uint16_t>(bits));
        return {kHighCard, std::max(top, 0), 0, flush, top >= 0};
    }
    int quad = -1, trips = -1, highPair = -1, lowPair = -1, single = -1;
    for (int r = kAce; r >= 0; --r) {
        switch (count[static_cast<std::size_t>(r)]) {
        case 4: quad = r; break;
        case 3: trips = r; break;
        case 2: (highPair < 0 ? highPair : lowPair) = r; break;
        case 1: single = std::max(single, r); break;
        default: break;
        }
    }
    if (quad >= 0) return {kQuads, quad, single};
    if (trips >= 0)
        return highPair >= 0 ? NaturalReading{kFull, std::max(trips, highPair)} : NaturalReading{kTrips, trips};
    return {lowPair >= 0 ? kTwoPairs : kOnePair, highPair};
}

bool Matches(const PayLine& line, const NaturalReading& h, int lowestPair) {
    const bool highCard = h.shape == kHighCard;
    switch (line.hand) {
    case Hand::kRoyalFlush: return highCard && h.flush && h.straight && h.r1 == kAce;
    case Hand::kStraightFlush: return highCard && h.flush && h.straight;
    case Hand::kFourOfAKind:
        return h.shape == kQuads && line.ranks.Has(static_cast<Rank>(h.r1)) &&
               line.kickers.Has(static_cast<Rank>(h.r2));
    case Hand::kFullHouse: return h.shape == kFull;
    case Hand::kFlush: return highCard && h.flush;
    case Hand::kStraight: return highCard && h.straight;
    case Hand::kThreeOfAKind: return h.shape >= kTrips;
    case Hand::kTwoPair: return h.shape == kTwoPairs || h.shape == kFull;
    case Hand::kPair: return !highCard && h.r1 >= lowestPair;
    default: return false;
    }
}

// A deuces wild hand by its deuces and its natural cards: the two largest counts of one rank,
// whether they are all of one suit, whether deuces can fill them out to a straight or to a royal
// flush's ranks, and the fifth card's rank beside four deuces.
struct DeucesReading {
    int deuces = 0;
    int most = 0;
    int next = 0;
    bool suited = false;
    bool window = false;
    bool royal = false;
    int kicker = 0;
};

constexpr int kDeucesKeys = 5 * 5 * 5 * 8 * kRanks;

int KeyOf(const DeucesReading& h) {
    const int flags = (h.suited ? 4 : 0) + (h.window ? 2 : 0) + (h.royal ? 1 : 0);
    return (((h.deuces * 5 + h.most) * 5 + h.next) * 8 + flags) * kRanks + h.kicker;
}

DeucesReading ReadDeuces(const Card* hand) {
    std::array<int, kRanks> count{};
    unsigned bits = 0;
    int suit = -1;
    DeucesReading h;
    h.suited = true;
    for (int i = 0; i < kHandCards; ++i) {
        const int rank = RankOf(hand[i]);
        if (rank == kDeuce) {
            ++h.deuces;
            continue;
        }
        ++count[static_cast<std::size_t>(rank)];
        bits |= 1u << rank;
        if (suit < 0) suit = SuitOf(hand[i]);
        h.suited = h.suited && SuitOf(hand[i]) == suit;
    }
    for (const int c : count) {
        if (c > h.most) {
            h.next = h.most;
            h.most = c;
        } else {
            h.next = std::max(h.next, c);
        }
    }
    const bool distinct = std::popcount(bits) == kHandCards - h.deuces;
    h.window = distinct && FitsWindow(static_cast<std::uint16_t>(bits));
    h.royal = distinct && (bits & ~unsigned{kBroadway}) == 0;
    if (h.deuces == 4) h.kicker = std::countr_zero(bits);
    return h;
}

bool Matches(const PayLine& line, const DeucesReading& h) {
    const int wild = h.deuces;
    switch (line.hand) {
    case Hand::kNaturalRoyalFlush: return wild == 0 && h.suited && h.royal;
    case Hand::kFourDeuces: return wild == 4 && line.kickers.Has(static_cast<Rank>(h.kicker));
    case Hand::kWildRoyalFlush: return h.suited && h.royal;
    case Hand::kFiveOfAKind: return h.most + wild == 5;
    case Hand::kStraightFlush: return h.suited && h.window;
    case Hand::kFourOfAKind: return h.most + wild >= 4;
    // Three of one rank and two of another, the deuces standing in for what is missing.
    case Hand::kFullHouse: return h.most + h.next + wild == 5 && h.most <= 3;
    case Hand::kFlush: return h.suited;
    case Hand::kStraight: return h.window;
    case Hand::kThreeOfAKind: return h.most + wild >= 3;
    case Hand::kTwoPair: return std::max(0, 2 - h.most) + std::max(0, 2 - h.next) <= wild;
    default: return false;
    }
}

template <class Reading, class Match>
int FirstLine(const PaySchedule& schedule, const Reading& reading, Match matches) {
    for (std::size_t i = 0; i < schedule.lines.size(); ++i) {
        if (matches(schedule.lines[i], reading)) return static_cast<int>(i);
    }
    return static_cast<int>(schedule.lines.size());
}

}  // namespace

HandClassifier::HandClassifier(const PaySchedule& schedule)
    : m_deuces(schedule.wild == Wild::kDeuces), m_nothing(static_cast<int>(schedule.lines.size())) {
    // Every combination of a reading's fields, possible or not: a key no hand has is never looked up.
    if (m_deuces) {
        m_classOfKey.resize(kDeucesKeys);
        const auto matches = [](const PayLine& line, const DeucesReading& h) { return Matches(line, h); };
        for (int deuces = 0; deuces < 5; ++deuces) {
            for (int most = 0; most < 5; ++most) {
                for (int next = 0; next < 5; ++next) {
                    for (int flags = 0; flags < 8; ++flags) {
                        for (int kicker = 0; kicker < kRanks; ++kicker) {
                            const DeucesReading h{deuces,           most,  next, (flags & 4) != 0, (flags & 2) != 0,
                                                  (flags & 1) != 0, kicker};
                            m_classOfKey[static_cast<std::size_t>(KeyOf(h))] =
                                static_cast<std::uint8_t>(FirstLine(schedule, h, matches));
                        }
                    }
                }
            }
        }
        return;
    }
    m_classOfKey.resize(kNaturalKeys);
    const int lowest = static_cast<int>(LowestPair(schedule));
    const auto matches = [lowest](const PayLine& line, const NaturalReading& h) { return Matches(line, h, lowest); };
    for (int shape = 0; shape < kShapes; ++shape) {
        for (int r1 = 0; r1 < kRanks; ++r1) {
            for (int r2 = 0; r2 < kRanks; ++r2) {
                for (int flags = 0; flags < 4; ++flags) {
                    const NaturalReading h{shape, r1, r2, (flags & 2) != 0, (flags & 1) != 0};
                    m_classOfKey[static_cast<std::size_t>(KeyOf(h))] =
                        static_cast<std::uint8_t>(FirstLine(schedule, h, matches));
                }
            }
        }
    }
}

int HandClassifier::ClassOf(const Card* hand) const {
    const int key = m_deuces ? KeyOf(ReadDeuces(hand)) : KeyOf(ReadNatural(hand));
    return m_classOfKey[static_cast<std::size_t>(key)];
}

std::optional<std::size_t> PayingLine(const PaySchedule& schedule, const FiveCards& hand) {
    const HandClassifier classifier(schedule);
    const int line = classifier.ClassOf(hand.data());
    if (line == classifier.Nothing()) return std::nullopt;
    return static_cast<std::size_t>(line);
}

}  // namespace dravolin::videopoker
