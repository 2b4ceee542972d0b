// Video-poker machines and slots in game files: read, refused, written back, and made into games.

#include "TestSupport.h"

#include "game/BuiltInGames.h"
#include "game/GameFile.h"
#include "game/VideoPokerGame.h"
#include "slot/MakeSlot.h"
#include "videopoker/BuiltInMachines.h"

#include <gtest/gtest.h>

#include <stop_token>
#include <string>
#include <variant>
#include <vector>

namespace dravolin::game {
namespace {

using videopoker::Hand;
using videopoker::PayLine;
using videopoker::PaySchedule;
using videopoker::Rank;
using videopoker::RankSet;
using videopoker::Wild;

// Builds a pay line from a hand and its pay in cents. Empty ranks and kickers sets are what the
// reader gives a line without those keys. An unranked line covers every rank, which is why a later
// ranked line of the same hand is refused as never paying.
PayLine Pays(Hand hand, std::int64_t cents, RankSet ranks = {}, RankSet kickers = {}) {
    return {hand, cents, ranks, kickers};
}

// Throws bad_variant_access when the text is refused, which fails the calling test. "2-4" and
// "234" parse to the same set, as the kicker case below relies on.
RankSet Ranks(std::string_view text) { return std::get<RankSet>(videopoker::ParseRanks(text)); }

// Linear search by exact name over BuiltInGames(). It throws on no match, so a misspelt name fails
// its test.
const sim::Game& BuiltInGame(const std::string& name) {
    for (const sim::Game& game : BuiltInGames()) {
        if (game.name == name) return game;
    }
    throw std::invalid_argument("no built-in game " + name);
}

// Wraps a videoPoker object in a file whose name is "vp".
std::string Machine(const std::string& videoPoker) { return R"({"name": "vp", "videoPoker": )" + videoPoker + "}"; }

// A natural game's lines.
std::string Lines(const std::string& pays) { return Machine(R"({"pays": [)" + pays + "]}"); }

// Wraps slot figures in a file whose name is "s".
std::string Slot(const std::string& figures) { return R"({"name": "s", "slot": {)" + figures + "}}"; }

// Every refusal reason starts with "m.json: ". A file without a name is named "m", as the deuces
// case expects.
sim::Checked<GameDescription> Parse(const std::string& text) { return ParseGameDescriptionJson(text, "m.json"); }

TEST(GameDescription, ReadsPaySchedules) {
    struct Case {
        const char* name;
        std::string text;
        VideoPokerMachine machine;
    };
    // Pays are read in dollars and kept in cents, so 800 becomes 80000. Likewise 50.5 becomes
    // 5050, 0.25 becomes 25, and 1e0 becomes 100.
    const PayLine royal = Pays(Hand::kRoyalFlush, 80000);
    const Case cases[] = {
        {"jacks_by_default",
         Lines(R"({"hand": "royal-flush", "pays": 800}, {"hand": "pair", "pays": 1})"),
         {"vp", {Wild::kNone, std::nullopt, {royal, Pays(Hand::kPair, 100)}}}},
        {"lowest_pair_and_wild_named",
         Machine(R"({"wild": "none", "lowestPair": "t", "pays": [{"hand": "pair",
             "pays": 1}]})"),
         {"vp", {Wild::kNone, Rank::kTen, {Pays(Hand::kPair, 100)}}}},
        {"quads_by_rank_and_kicker_keys_in_any_order",
         Lines(R"({"pays": 400, "kickers": "2-4", "ranks": "A", "hand": "four-of-a-kind"},
                  {"hand": "four-of-a-kind", "ranks": "2-K", "pays": 50.5}, {"hand": "two-pair", "pays": 0.25})"),
         {"vp",
          {Wild::kNone,
           std::nullopt,
           {Pays(Hand::kFourOfAKind, 40000, Ranks("A"), Ranks("234")), Pays(Hand::kFourOfAKind, 5050, Ranks("2-K")),
            Pays(Hand::kTwoPair, 25)}}}},
        {"deuces_with_an_ace_kicker_and_no_name",
         R"({"videoPoker": {"pays": [{"hand": "four-deuces", "kickers": "A", "pays": 400},
             {"hand": "four-deuces", "pays": 200}, {"hand": "three-of-a-kind", "pays": 1e0}], "wild": "deuces"}})",
         {"m",
          {Wild::kDeuces,
           std::nullopt,
           {Pays(Hand::kFourDeuces, 40000, {}, Ranks("A")), Pays(Hand::kFourDeuces, 20000),
            Pays(Hand::kThreeOfAKind, 100)}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = Parse(c.text);
        ASSERT_TRUE(std::holds_alternative<GameDescription>(read)) << std::get<sim::Refusal>(read).reason;
        // A natural game without lowestPair reads as std::nullopt, and a lowercase "t" reads as
        // Rank::kTen.
        EXPECT_EQ(std::get<GameDescription>(read), GameDescription(c.machine));
    }
}

TEST(GameDescription, SaysWhyAPayScheduleCannotBePlayed) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    // This shared prefix is followed by the offending value exactly as written: -1, 1.005 or the
    // quoted "1".
    const std::string pays = "pays must be a number from 0 up with at most two decimal places, got ";
    const std::string pair = R"({"hand": "pair", "pays": 1})";
    std::string sixteen = pair;
    for (int k = 1; k < 16; ++k) sixteen += ", " + pair;
    const Case cases[] = {
        {"unknown_hand", Lines(R"({"hand": "royal", "pays": 800})"),
         R"(m.json: pay line 1: no hand is named "royal"; the hands are royal-flush, straight-flush, four-of-a-kind, )"
         "full-house, flush, straight, three-of-a-kind, two-pair, pair, natural-royal-flush, four-deuces, "
         "wild-royal-flush or five-of-a-kind"},
        {"unknown_line_key", Lines(pair + R"(, {"hand": "flush", "pay": 6})"),
         R"(m.json: pay line 2: unknown key "pay", expected hand, pays, ranks and kickers)"},
        {"unknown_machine_key", Machine(R"({"pays": [], "wilds": "deuces"})"),
         R"(m.json: videoPoker: unknown key "wilds", expected wild, lowestPair and pays)"},
        {"deuces_hand_in_a_natural_game", Lines(pair + R"(, {"hand": "five-of-a-kind", "pays": 15})"),
         R"(m.json: pay line 2: "five-of-a-kind" is a hand of deuces wild games, and this game has no wild cards)"},
        {"natural_hand_in_a_deuces_game", Machine(R"({"wild": "deuces", "pays": [)" + pair + "]}"),
         R"(m.json: pay line 1: "pair" is a hand of games without wild cards, and this game plays deuces wild)"},
        {"negative_pay", Lines(R"({"hand": "pair", "pays": -1})"), "m.json: pay line 1: " + pays + "-1"},
        {"three_decimals", Lines(R"({"hand": "pair", "pays": 1.005})"), "m.json: pay line 1: " + pays + "1.005"},
        {"pay_as_a_string", Lines(R"({"hand": "pair", "pays": "1"})"), "m.json: pay line 1: " + pays + R"("1")"},
        {"pay_above_100000", Lines(R"({"hand": "pair", "pays": 100000.01})"),
         "m.json: pay line 1: pays must be at most 100000, got 100000.01"},
        {"no_lines", Lines(""), "m.json: videoPoker: the schedule has no lines"},
        {"no_pays", Machine(R"({"wild": "none"})"), "m.json: videoPoker: missing pays"},
        {"ranks_not_ranks", Lines(R"({"hand": "four-of-a-kind", "ranks": "AX", "pays": 80})"),
         R"(m.json: pay line 1: ranks: "AX" is not a set of ranks: write them as in "A", "234", "A234" or "5-K")"},
        {"kickers_without_quads", Lines(R"({"hand": "flush", "kickers": "A", "pays": 6})"),
         "m.json: pay line 1: only four-of-a-kind in a game without wild cards, and four-deuces, take kickers"},
        {"line_without_hand", Lines(R"({"pays": 1})"), "m.json: pay line 1: missing hand"},
        {"line_without_pays", Lines(pair + R"(, {"hand": "flush"})"), "m.json: pay line 2: missing pays"},
        {"hand_not_a_string", Lines(R"({"hand": 5, "pays": 1})"), "m.json: pay line 1: hand must be a string, got 5"},
        {"line_not_an_object", Lines(pair + ", 7"), "m.json: pay line 2: expected an object with hand and pays, got 7"},
        {"pays_not_a_list", Machine(R"({"pays": {}})"),
         "m.json: videoPoker: pays must be an array of lines, got an object"},
        {"machine_not_an_object", R"({"videoPoker": []})", "m.json: videoPoker must be an object, got an array"},
        {"lowest_pair_too_low", Machine(R"({"lowestPair": "9", "pays": [)" + pair + "]}"),
         "m.json: videoPoker: the lowest paying pair must be T, J, Q, K or A"},
        {"lowest_pair_not_a_rank", Machine(R"({"lowestPair": "10", "pays": [)" + pair + "]}"),
         R"(m.json: videoPoker: lowestPair: "10" is not a rank: a rank is one of 23456789TJQKA)"},
        {"lowest_pair_in_a_deuces_game",
         Machine(R"({"wild": "deuces", "lowestPair": "J", "pays": [{"hand": "flush", "pays": 2}]})"),
         "m.json: videoPoker: a lowest paying pair is for games without wild cards"},
        {"unknown_wild_cards", Machine(R"({"wild": "jokers", "pays": []})"),
         R"(m.json: videoPoker: the wild cards are "jokers": they must be "none" or "deuces")"},
        {"sixteen_lines", Lines(sixteen), "m.json: pay line 16: a schedule has at most 15 lines"},
        {"line_that_never_pays",
         Lines(R"({"hand": "four-of-a-kind", "pays": 25}, {"hand": "four-of-a-kind", "ranks": "A", "pays": 80})"),
         "m.json: pay line 2: the line never pays: the lines before it take every hand it names"},
        {"machine_and_outcomes", R"({"outcomes": [], "videoPoker": {}})",
         R"(m.json: both "outcomes" and "videoPoker": give one of outcomes, videoPoker or slot)"},
        {"duplicate_line_key", Lines(R"({"hand": "pair", "hand": "flush", "pays": 1})"),
         R"(m.json: pay line 1: duplicate key "hand")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = Parse(c.text);
        ASSERT_TRUE(std::holds_alternative<sim::Refusal>(read));
        // Each refusal must match in full, input tag and whole message, so any change of wording
        // shows here.
        EXPECT_EQ(std::get<sim::Refusal>(read), (sim::Refusal{sim::Input::kGame, c.message}));
    }
    // Fifteen lines that each pay are no refusal: the royal, four of a kind rank by rank, a pair.
    std::string fifteen = R"({"hand": "royal-flush", "pays": 800})";
    // One four-of-a-kind line per rank, 13 in all, with the royal and the pair, makes exactly 15.
    // No rank is named twice, so no line is taken by the ones before it.
    for (const char rank : std::string_view("23456789TJQKA")) {
        fifteen += R"(, {"hand": "four-of-a-kind", "ranks": ")" + std::string(1, rank) + R"(", "pays": 25})";
    }
    fifteen += ", " + pair;
    const auto read = Parse(Lines(fifteen));
    ASSERT_TRUE(std::holds_alternative<GameDescription>(read)) << std::get<sim::Refusal>(read).reason;
    // Schedules are read against the 15-line limit: fifteen lines pass, and the sixteen above are
    // refused.
    EXPECT_EQ(std::get<VideoPokerMachine>(std::get<GameDescription>(read)).schedule.lines.size(), 15u);
}

TEST(GameDescription, ReadsSlotFigures) {
    struct Case {
        const char* name;
        std::string text;
        slot::SlotFigures figures;
    };
    // SlotFigures holds return, then SD or a volatility rating, then hit and max. Values are kept
    // as written, such as 500.25 and 30.5.
    const Case cases[] = {
        {"sd", Slot(R"("return": 96.5, "sd": 8, "hit": 25, "max": 5000)"), {96.5, 8.0, 25.0, 5000.0}},
        {"volatility_keys_in_any_order",
         Slot(R"("max": 500.25, "volatility": "very-high", "hit": 30.5, "return": 92)"),
         {92.0, slot::Volatility::kVeryHigh, 30.5, 500.25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = Parse(c.text);
        ASSERT_TRUE(std::holds_alternative<GameDescription>(read)) << std::get<sim::Refusal>(read).reason;
        EXPECT_EQ(std::get<GameDescription>(read), GameDescription(SlotMachine{"s", c.figures}));
    }
}

TEST(GameDescription, SaysWhySlotFiguresCannotBePlayed) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    // Slot numbers must be plain decimals: a string, an exponent and a minus sign are each refused
    // with the text as written. Pays, by contrast, accept 1e0. A missing return is reported before
    // anything else, so an empty slot names return.
    const Case cases[] = {
        {"unknown_key", Slot(R"("return": 96.5, "rtp": 96)"),
         R"(m.json: slot: unknown key "rtp", expected return, sd or volatility, hit and max)"},
        {"duplicate_key", Slot(R"("return": 96.5, "return": 96)"), R"(m.json: slot: duplicate key "return")"},
        {"number_as_a_string", Slot(R"("return": "96.5", "sd": 8, "hit": 25, "max": 5000)"),
         R"(m.json: return: expected a plain decimal number such as 96.5, got "96.5")"},
        {"exponent", Slot(R"("return": 96.5, "sd": 8, "hit": 25, "max": 5e3)"),
         "m.json: max: expected a plain decimal number such as 96.5, got '5e3'"},
        {"negative", Slot(R"("return": -96.5, "sd": 8, "hit": 25, "max": 5000)"),
         "m.json: return: expected a plain decimal number such as 96.5, got '-96.5'"},
        {"unknown_volatility", Slot(R"("return": 96.5, "volatility": "wild", "hit": 25, "max": 5000)"),
         R"(m.json: volatility: expected low, medium, high or very-high, got "wild")"},
        {"volatility_with_a_comma", Slot(R"("return": 96.5, "volatility": "high,hit=25", "max": 5000)"),
         R"(m.json: volatility: expected low, medium, high or very-high, got "high,hit=25")"},
        {"volatility_as_a_number", Slot(R"("return": 96.5, "volatility": 3, "hit": 25, "max": 5000)"),
         "m.json: volatility: expected low, medium, high or very-high, got 3"},
        {"sd_and_volatility", Slot(R"("return": 96.5, "sd": 8, "volatility": "high", "hit": 25, "max": 5000)"),
         "m.json: volatility: give sd or volatility, not both"},
        {"empty", Slot(""), "m.json: return: missing"},
        {"no_sd", Slot(R"("return": 96.5, "hit": 25, "max": 5000)"),
         "m.json: sd: missing, and no volatility in its place"},
        {"no_max", Slot(R"("return": 96.5, "sd": 8, "hit": 25)"), "m.json: max: missing"},
        {"return_out_of_range", Slot(R"("return": 101, "sd": 8, "hit": 25, "max": 5000)"),
         "m.json: return: must be between 50 and 100"},
        {"slot_not_an_object", R"({"slot": "slot:return=96.5"})",
         R"(m.json: slot must be an object, got "slot:return=96.5")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = Parse(c.text);
        ASSERT_TRUE(std::holds_alternative<sim::Refusal>(read));
        EXPECT_EQ(std::get<sim::Refusal>(read), (sim::Refusal{sim::Input::kGame, c.message}));
    }
}

// What a file is written as reads back as itself: every built-in machine, slots by SD and by
// rating, and paytables by weight and by probability.
TEST(GameDescription, WrittenFilesReadBackAsThemselves) {
    // Every built-in machine goes through the writer and the reader once.
    std::vector<GameDescription> descriptions;
    for (const videopoker::Machine& machine : videopoker::BuiltInMachines()) {
        descriptions.emplace_back(VideoPokerMachine{machine.name, machine.schedule});
    }
    PaySchedule tens = videopoker::FindMachine("tens-or-better-6-5")->schedule;
    tens.lines.front().payCents = 80025;
    // A pay of 800.25 and quotes in the name test cents and escaping in the written file.
    descriptions.emplace_back(VideoPokerMachine{"tens \"quoted\"", tens});
    descriptions.emplace_back(SlotMachine{"slot by sd", {96.5, 8.25, 25.0, 5000.5}});
    // 0.1 + 90.2 and 1/3 have no short decimal form, so the writer must write enough digits to
    // read back the same doubles.
    descriptions.emplace_back(SlotMachine{"slot by rating", {0.1 + 90.2, slot::Volatility::kLow, 1.0 / 3.0, 4.73}});
    // One paytable with weights and one with probabilities only, so both outcome forms go through
    // the round trip.
    descriptions.emplace_back(BuiltInGame("roulette-eu-red"));
    descriptions.emplace_back(
        sim::Game{"chances", {{0, 0.7, std::nullopt}, {250, 0.1, std::nullopt}, {101, 0.2, std::nullopt}}});
    for (const GameDescription& description : descriptions) {
        SCOPED_TRACE(NameOf(description));
        const std::string text = GameFileJson(description);
        const auto read = ParseGameDescriptionJson(text, "w.json");
        // On failure, the written text is printed with the reason so the bad file can be seen.
        ASSERT_TRUE(std::holds_alternative<GameDescription>(read)) << std::get<sim::Refusal>(read).reason << "\n"
                                                                   << text;
        GameDescription expected = description;
        // A natural game's jacks are written out, and read back as jacks.
        if (auto* machine = std::get_if<VideoPokerMachine>(&expected);
            machine && machine->schedule.wild == Wild::kNone) {
            // The expected value gets the lowest pair the schedule implies, because the writer
            // writes it out explicitly.
            machine->schedule.lowestPair = videopoker::LowestPair(machine->schedule);
        }
        EXPECT_EQ(std::get<GameDescription>(read), expected) << text;
    }
    // Whole numbers are written without decimals, so 8.0 comes out as 8, and the slot object fits
    // on one line.
    EXPECT_EQ(GameFileJson(SlotMachine{"s", {96.5, 8.0, 25.0, 5000.0}}),
              "{\n  \"name\": \"s\",\n  \"slot\": {\"return\": 96.5, \"sd\": 8, \"hit\": 25, \"max\": 5000}\n}\n");
    // A deuces machine writes no lowest pair, puts kickers before pays, and turns 150 cents into
    // 1.5.
    EXPECT_EQ(GameFileJson(VideoPokerMachine{
                  "d",
                  {Wild::kDeuces,
                   std::nullopt,
                   {Pays(Hand::kFourDeuces, 40000, {}, Ranks("A")), Pays(Hand::kThreeOfAKind, 150)}}}),
              "{\n  \"name\": \"d\",\n  \"videoPoker\": {\n    \"wild\": \"deuces\",\n    \"pays\": [\n"
              "      {\"hand\": \"four-deuces\", \"kickers\": \"A\", \"pays\": 400},\n"
              "      {\"hand\": \"three-of-a-kind\", \"pays\": 1.5}\n    ]\n  }\n}\n");
}

// Files in a folder of their own, removed after each test.
class GameDescriptionFiles : public ::testing::Test, protected test::TempFolder {};

// A built-in machine's schedule plays its kept final hands, under the file's name; a slot plays
// what MakeSlot makes, under the file's name.
TEST_F(GameDescriptionFiles, MakesTheGameAFileDescribes) {
    // A file holding a built-in schedule plays the built-in game's outcomes, weights and final
    // hands, under the file's own name.
    const videopoker::Machine& machine = *videopoker::FindMachine("jacks-or-better-9-5");
    const std::string poker = Write("mine.json", GameFileJson(VideoPokerMachine{"my 9/5", machine.schedule}));
    const auto read = FindGame(poker);
    ASSERT_TRUE(std::holds_alternative<sim::Game>(read)) << std::get<sim::Refusal>(read).reason;
    sim::Game expected = BuiltInGame("jacks-or-better-9-5");
    expected.name = "my 9/5";
    EXPECT_EQ(std::get<sim::Game>(read), expected);

    // The slot file's game is whatever MakeSlot makes from the same figures, renamed to the file's
    // "s".
    const std::string slotFile = Write("s.json", Slot(R"("return": 96.5, "sd": 8, "hit": 25, "max": 5000)"));
    const auto slotGame = FindGame(slotFile);
    ASSERT_TRUE(std::holds_alternative<sim::Game>(slotGame)) << std::get<sim::Refusal>(slotGame).reason;
    sim::Game made = std::get<sim::Game>(slot::MakeSlot({96.5, 8.0, 25.0, 5000.0}));
    made.name = "s";
    EXPECT_EQ(std::get<sim::Game>(slotGame), made);

    // Figures no slot has together are refused when the slot is made, naming the file.
    const std::string narrow = Write("n.json", Slot(R"("return": 96.5, "sd": 60, "hit": 25, "max": 5000)"));
    const auto refused = FindGame(narrow);
    ASSERT_TRUE(std::holds_alternative<sim::Refusal>(refused));
    // The reason starts with the file's path, and the range it states depends on the other three
    // figures.
    EXPECT_EQ(std::get<sim::Refusal>(refused).reason,
              narrow + ": sd: with return 96.5 %, hit 25 % and max 5000x, the SD must lie between 1.945 and 49.05");
}

// A schedule of no built-in machine is solved: Jacks or Better 9/6 with its four of a kind split
// by rank at the same pay plays as the machine does, the split line's hands adding up to its.
TEST_F(GameDescriptionFiles, SolvesAScheduleOfItsOwnWithProgressAndStop) {
    // In this schedule the third line is four of a kind. Limiting it to aces and inserting the
    // other ranks after it at the same 2500 cents leaves every hand's pay as before.
    const videopoker::Machine& machine = *videopoker::FindMachine("jacks-or-better-9-6");
    PaySchedule split = machine.schedule;
    split.lines[2].ranks = Ranks("A");
    split.lines.insert(split.lines.begin() + 3, Pays(Hand::kFourOfAKind, 2500, Ranks("2-K")));
    const std::string path = Write("split.json", GameFileJson(VideoPokerMachine{"split", split}));

    std::stop_source stop;
    // With the stop already requested before the call, the solve must throw SolveCancelled instead
    // of returning a game.
    stop.request_stop();
    const videopoker::SolveProgress stopped{nullptr, stop.get_token()};
    EXPECT_THROW(FindGame(path, &stopped), videopoker::SolveCancelled);

    int reports = 0;
    // The report callback only counts calls. At least one report must arrive during a full solve.
    const videopoker::SolveProgress progress{[&](std::int64_t, std::int64_t) { ++reports; }, {}};
    const auto read = FindGame(path, &progress);
    ASSERT_TRUE(std::holds_alternative<sim::Game>(read)) << std::get<sim::Refusal>(read).reason;
    EXPECT_GT(reports, 0);
    const sim::Game& game = std::get<sim::Game>(read);
    const sim::Game& whole = BuiltInGame("jacks-or-better-9-6");
    // Splitting one line adds exactly one outcome.
    ASSERT_EQ(game.outcomes.size(), whole.outcomes.size() + 1);
    // The aces and the other ranks divide the whole line's hands between them, and every later
    // outcome keeps its weight, shifted one place on.
    EXPECT_EQ(*game.outcomes[2].weight + *game.outcomes[3].weight, *whole.outcomes[2].weight);
    for (std::size_t k = 4; k < game.outcomes.size(); ++k) {
        EXPECT_EQ(game.outcomes[k].weight, whole.outcomes[k - 1].weight) << k;
    }
    EXPECT_EQ(game.finalHands->names[2], "Four Aces");
    EXPECT_EQ(game.finalHands->names[3], "Four 2-K");
    // The pays are unchanged, so the return can differ only by rounding in the sums.
    EXPECT_NEAR(sim::StatsOf(game).returnPercent, sim::StatsOf(whole).returnPercent, 1e-12);
}

}  // namespace
}  // namespace dravolin::game
