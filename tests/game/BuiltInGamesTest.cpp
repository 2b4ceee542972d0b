/*
 * Checks the list of built-in games and how a game is looked up by name. The tests cover the order
 * of the list, exact roulette chances, and video-poker games built from solved hand counts. Return
 * and spread figures are checked against published and exactly rounded values, and each played
 * chance is checked against its table chance. FindGame is shown turning a built-in name, a CSV
 * path or a slot text into a game, and refusing anything else with a reason. SplitGameList keeps a
 * slot's comma-separated figures together. The FindGameFiles fixture gives file tests a temporary
 * folder, filled through Write and addressed through Path.
 */
#include "TestSupport.h"

#include "game/BuiltInGames.h"
#include "slot/MakeSlot.h"
#include "slot/SlotText.h"
#include "videopoker/BuiltInMachines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace dravolin::game {
namespace {

// Linear search by exact, case-sensitive name over BuiltInGames(). It returns the first match.
// Throwing on no match turns a misspelt name in a test into a failure instead of a reference to
// nothing.
const sim::Game& BuiltIn(const std::string& name) {
    for (const sim::Game& game : BuiltInGames()) {
        if (game.name == name) return game;
    }
    throw std::invalid_argument("no built-in game " + name);
}

TEST(BuiltInGames, AreTheEvenGameThenTheTablesInOrder) {
    std::vector<std::string> names;
    for (const sim::Game& game : BuiltInGames()) names.push_back(game.name);
    // The expected order is the even game, then the roulette tables, the video-poker machines and
    // the two example slots. The refusal message for an unknown name lists the same order.
    EXPECT_EQ(names, (std::vector<std::string>{"even",
                                               "roulette-eu-straight",
                                               "roulette-eu-dozen",
                                               "roulette-eu-red",
                                               "roulette-us-straight",
                                               "roulette-us-red",
                                               "jacks-or-better-9-6",
                                               "jacks-or-better-9-5",
                                               "jacks-or-better-8-5",
                                               "jacks-or-better-7-5",
                                               "tens-or-better-6-5",
                                               "bonus-poker-8-5",
                                               "bonus-poker-7-5",
                                               "bonus-poker-deluxe-9-6",
                                               "double-bonus-10-7",
                                               "double-double-bonus-10-6",
                                               "double-double-bonus-9-6",
                                               "triple-double-bonus-9-7",
                                               "deuces-wild-full-pay",
                                               "not-so-ugly-deuces",
                                               "loose-deuces",
                                               "slot-example-steady",
                                               "slot-example-jackpot"}));
    // The first entry must equal the even game itself, and IsEven must recognise it.
    EXPECT_EQ(BuiltInGames().front(), sim::EvenGame());
    EXPECT_TRUE(sim::IsEven(BuiltInGames().front()));
    for (const sim::Game& game : BuiltInGames()) {
        SCOPED_TRACE(game.name);
        // Every built-in outcome must carry an integer weight as well as its probability. Games
        // read from a probability file carry none, as the CSV case shows.
        EXPECT_LE(game.outcomes.size(), sim::kMaxOutcomes);
        for (const sim::Outcome& outcome : game.outcomes) EXPECT_TRUE(outcome.weight.has_value());
    }
}

TEST(BuiltInGames, RouletteChancesAreTheNearestDoubles) {
    const sim::Game& straight = BuiltIn("roulette-eu-straight");
    ASSERT_EQ(straight.outcomes.size(), 2u);
    // An Outcome is {returnsCents, probability, weight}, with returns per dollar bet. A
    // straight-up win returns 3600 cents, the stake back plus 35, on 1 of 37 pockets. The losing
    // outcome has weight 36. The probabilities must equal 1.0/37.0 and 36.0/37.0 exactly, bit for
    // bit.
    EXPECT_EQ(straight.outcomes[0], (sim::Outcome{3600, 1.0 / 37.0, 1}));
    EXPECT_EQ(straight.outcomes[1], (sim::Outcome{0, 36.0 / 37.0, 36}));
    // The US red bet wins on 18 of 38 pockets and returns 200 cents, the stake doubled.
    EXPECT_EQ(BuiltIn("roulette-us-red").outcomes[0], (sim::Outcome{200, 18.0 / 38.0, 18}));
}

// Every machine plays its kept final hands: a line's pay with its count, then the hands no
// line pays. The two machines the calculator had before the solver keep their paytables, and
// show no final hands, so that nothing they show changes.
TEST(BuiltInGames, VideoPokerMachinesPlayTheirSolvedFinalHands) {
    for (const videopoker::Machine& machine : videopoker::BuiltInMachines()) {
        SCOPED_TRACE(machine.name);
        const sim::Game& game = BuiltIn(machine.name);
        const std::size_t lines = machine.schedule.lines.size();
        // A machine's game has one outcome per pay line, in schedule order, plus one last outcome
        // for hands no line pays.
        ASSERT_EQ(game.outcomes.size(), lines + 1);
        std::uint64_t hands = 0;
        for (std::size_t k = 0; k < game.outcomes.size(); ++k) {
            SCOPED_TRACE(k);
            const sim::Outcome& outcome = game.outcomes[k];
            // A line's outcome returns that line's pay and weighs its solved count. The extra
            // outcome returns 0 and weighs the solver's count of non-paying hands.
            EXPECT_EQ(outcome.returnsCents, k < lines ? machine.schedule.lines[k].payCents : 0);
            EXPECT_EQ(outcome.weight, k < lines ? machine.solution.lineCounts[k] : machine.solution.nothingCount);
            hands += *outcome.weight;
        }
        // The weights of every machine add to this same total, so no schedule loses or gains hands
        // in the solve.
        EXPECT_EQ(hands, 19'933'230'517'200u);
        // The two machines named here carry no final hands. Every other machine carries one hand
        // name per outcome and the solver's tied-deal count.
        const bool before = machine.name == "jacks-or-better-9-6" || machine.name == "bonus-poker-8-5";
        EXPECT_EQ(game.finalHands.has_value(), !before);
        if (!before) {
            EXPECT_EQ(game.finalHands->names.size(), game.outcomes.size());
            EXPECT_EQ(game.finalHands->tiedDeals, machine.solution.tiedDeals);
        }
    }
    // The names follow the pay lines in order and end with "Nothing". This machine has no tied
    // deals.
    EXPECT_EQ(BuiltIn("double-double-bonus-9-6").finalHands,
              (sim::FinalHands{{"Royal Flush", "Straight Flush", "Four Aces with 2-4 kicker",
                                "Four 2-4 with A-4 kicker", "Four Aces", "Four 2-4", "Four 5-K", "Full House", "Flush",
                                "Straight", "Three of a Kind", "Two Pair", "Jacks or Better", "Nothing"},
                               0}));
    EXPECT_EQ(BuiltIn("loose-deuces").finalHands->names.front(), "Natural Royal Flush");
    EXPECT_EQ(BuiltIn("loose-deuces").finalHands->tiedDeals, 11'760u);
    // The second-to-last name is the last paying line, since "Nothing" always comes last.
    EXPECT_EQ(BuiltIn("tens-or-better-6-5").finalHands->names.end()[-2], "Tens or Better");
}

TEST(BuiltInGames, MatchThePublishedFigures) {
    struct Case {
        const char* name;
        double returnPercent;
        double returnTolerance;
        double variance;
        double varianceTolerance;
    };
    // Returns are compared to four decimals, except the slots, which are only within 0.05. The
    // variance is checked as sdPerBet squared.
    const Case cases[] = {
        {"jacks-or-better-9-6", 99.5439, 0.00005, 19.5147, 0.00005},
        {"bonus-poker-8-5", 99.1660, 0.00005, 20.9041, 0.00005},
        {"slot-example-steady", 90.0, 0.05, 13.2003, 0.00005},
        {"slot-example-jackpot", 90.0, 0.05, 110.968, 0.0005},
        {"roulette-eu-straight", 97.2973, 0.00005, 34.0804, 0.00005},
        {"roulette-us-red", 94.7368, 0.00005, 0.9972, 0.00005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const sim::GameStats stats = sim::StatsOf(BuiltIn(c.name));
        EXPECT_NEAR(stats.returnPercent, c.returnPercent, c.returnTolerance);
        EXPECT_NEAR(stats.sdPerBet * stats.sdPerBet, c.variance, c.varianceTolerance);
    }
}

// Each threshold is within half a draw of its running sum, so each chance the draw plays is
// within one draw of the table's.
TEST(BuiltInGames, PlayEachChanceWithinOneDrawOfTheTable) {
    for (const sim::Game& game : BuiltInGames()) {
        SCOPED_TRACE(game.name);
        // PlayedProbabilities gives the chance each outcome actually gets from the draw. This test
        // bounds its distance from the stored probability by one draw, 1/kOutcomeDrawCount.
        const std::vector<double> played = sim::PlayedProbabilities(game);
        ASSERT_EQ(played.size(), game.outcomes.size());
        for (std::size_t k = 0; k < played.size(); ++k) {
            EXPECT_LE(std::abs(played[k] - game.outcomes[k].probability), 1.0 / sim::kOutcomeDrawCount) << k;
        }
    }
}

// The figures of the stored probabilities worked out in exact fractions and rounded to the
// nearest double (the spread from the nearest variance): plain sums miss some by an ulp.
TEST(BuiltInGames, FiguresKeepEveryDigitOfTheStoredChances) {
    struct Case {
        const char* name;
        double returnPercent;
        double sdPerBet;
        double hitPercent;
    };
    // The figures are compared with EXPECT_EQ, not within a tolerance, so StatsOf must round its
    // exact result correctly. For example, a roulette dozen returns 36/37 of the bet, which prints
    // as 97.2972972972973.
    const Case cases[] = {
        {"jacks-or-better-9-6", 99.54390436951225, 4.417541898735777, 45.45653307669058},
        {"bonus-poker-8-5", 99.16597318723352, 4.572098163318989, 45.514547614023215},
        {"slot-example-steady", 89.999989000011, 3.633225437221438, 21.44894755105245},
        {"slot-example-jackpot", 90.000092, 10.534130973364588, 33.195831999999996},
        {"roulette-eu-dozen", 97.2972972972973, 1.4043655196504412, 32.432432432432435},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const sim::GameStats stats = sim::StatsOf(BuiltIn(c.name));
        EXPECT_EQ(stats.returnPercent, c.returnPercent);
        EXPECT_EQ(stats.sdPerBet, c.sdPerBet);
        EXPECT_EQ(stats.hitPercent, c.hitPercent);
    }
}

// Files in a folder of their own, removed after each test.
class FindGameFiles : public ::testing::Test, protected test::TempFolder {};

TEST_F(FindGameFiles, FindsABuiltInNameThenAFile) {
    // Each built-in name must come back as the identical game, so a name never falls through to a
    // file lookup.
    for (const sim::Game& game : BuiltInGames()) {
        SCOPED_TRACE(game.name);
        const auto found = FindGame(game.name);
        ASSERT_TRUE(std::holds_alternative<sim::Game>(found)) << std::get<sim::Refusal>(found).reason;
        EXPECT_EQ(std::get<sim::Game>(found), game);
    }
    // A CSV with a probability column becomes a game named by the file's stem. Its returns, given
    // in dollars, become cents (2 becomes 200), and it has no weights.
    const auto file = FindGame(Write("two.csv", "returns,probability\n2,0.5\n0,0.5\n"));
    ASSERT_TRUE(std::holds_alternative<sim::Game>(file)) << std::get<sim::Refusal>(file).reason;
    EXPECT_EQ(std::get<sim::Game>(file), (sim::Game{"two", {{200, 0.5, std::nullopt}, {0, 0.5, std::nullopt}}}));

    const std::string bad = Write("bad.csv", "returns,weight\n-1,1\n");
    const auto refused = FindGame(bad);
    ASSERT_TRUE(std::holds_alternative<sim::Refusal>(refused));
    EXPECT_EQ(std::get<sim::Refusal>(refused).reason,
              bad + ": line 2: returns must be a number from 0 up with at most two decimal places, got '-1'");
}

// A slot's text, its keys in any order, names the slot by its canonical text.
TEST(FindGame, MakesTheSlotASlotTextWrites) {
    // The slot MakeSlot builds from this text is named by the text itself.
    const std::string canonical = "slot:return=96.5,sd=8,hit=25,max=5000";
    const sim::Game expected =
        std::get<sim::Game>(slot::MakeSlot(std::get<slot::SlotFigures>(slot::ParseSlotText(canonical))));
    ASSERT_EQ(expected.name, canonical);
    // Keys in another order, with trailing zeros such as 5000.00 and 8.0, must find the same game,
    // canonical name included.
    for (const std::string& text : {canonical, std::string("slot:max=5000.00,hit=25,sd=8.0,return=96.50")}) {
        SCOPED_TRACE(text);
        const auto found = FindGame(text);
        ASSERT_TRUE(std::holds_alternative<sim::Game>(found)) << std::get<sim::Refusal>(found).reason;
        EXPECT_EQ(std::get<sim::Game>(found), expected);
    }
    struct Case {
        const char* text;
        const char* reason;
    };
    // A missing sd with no volatility is refused. So is a volatility whose SD falls outside the
    // range the other three figures allow. Both refusals are tagged as game input.
    const Case refused[] = {
        {"slot:return=96.5", "sd: missing, and no volatility in its place"},
        {"slot:return=96.5,volatility=very-high,hit=25,max=500",
         "volatility: very-high stands for an SD of 24, but with return 96.5 %, hit 25 % and max 500x, the SD must lie "
         "between 1.945 and 15.56"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text);
        const auto found = FindGame(c.text);
        ASSERT_TRUE(std::holds_alternative<sim::Refusal>(found));
        EXPECT_EQ(std::get<sim::Refusal>(found), (sim::Refusal{sim::Input::kGame, c.reason}));
    }
}

TEST(SplitGameList, KeepsASlotsFiguresTogether) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> games;
    };
    // Splitting is on commas, and empty pieces stay as empty strings. A "slot:" piece keeps taking
    // the pieces after it while they hold "=", such as my=game.json. The next "slot:" starts a new
    // entry, and a piece without "=", such as vp.json, ends the slot.
    const Case cases[] = {
        {"names", "even,jacks-or-better-9-6", {"even", "jacks-or-better-9-6"}},
        {"one", "even", {"even"}},
        {"empty_pieces", ",even,", {"", "even", ""}},
        {"slots_between_names",
         "even,slot:return=96.5,sd=8,hit=25,max=5000,slot:hit=25,max=500,return=90,volatility=low,my=game.json",
         {"even", "slot:return=96.5,sd=8,hit=25,max=5000",
          "slot:hit=25,max=500,return=90,volatility=low,my=game.json"}},
        {"file_after_a_slot",
         "slot:return=96.5,sd=8,hit=25,max=5000,vp.json",
         {"slot:return=96.5,sd=8,hit=25,max=5000", "vp.json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitGameList(c.text), c.games);
    }
}

TEST_F(FindGameFiles, ListsTheBuiltInNamesForAnUnknownName) {
    // The list of built-in names follows the same order as the list checked at the top of this
    // file.
    const std::string names =
        "; the built-in games are even, roulette-eu-straight, roulette-eu-dozen, roulette-eu-red, "
        "roulette-us-straight, "
        "roulette-us-red, jacks-or-better-9-6, jacks-or-better-9-5, jacks-or-better-8-5, jacks-or-better-7-5, "
        "tens-or-better-6-5, bonus-poker-8-5, bonus-poker-7-5, bonus-poker-deluxe-9-6, double-bonus-10-7, "
        "double-double-bonus-10-6, double-double-bonus-9-6, triple-double-bonus-9-7, deuces-wild-full-pay, "
        "not-so-ugly-deuces, loose-deuces, slot-example-steady, slot-example-jackpot";
    const std::string missing = Path("vp.json");
    // A partial name, a name in the wrong case and a missing file path all get the same message,
    // with the name quoted as given.
    for (const std::string& name : {std::string("roulette"), std::string("Even"), missing}) {
        SCOPED_TRACE(name);
        const auto found = FindGame(name);
        ASSERT_TRUE(std::holds_alternative<sim::Refusal>(found));
        EXPECT_EQ(std::get<sim::Refusal>(found).reason,
                  "no game is named '" + name + "' and there is no such file" + names);
    }
}

}  // namespace
}  // namespace dravolin::game
