/*
 * Tests the paytable reader, which turns text into a sim::Game or a sim::Refusal. ParseGameJson
 * and ParseGameCsv read text, and ReadGameFile loads a path, checks its kind and size, and picks a
 * reader by extension or by content. Expected games hold returns in cents, and weighted outcomes
 * carry a probability of weight over total weight. Good inputs are compared against whole expected
 * games and bad inputs against the exact refusal text, which starts with the source name.
 * Table-driven cases run under SCOPED_TRACE so a failure names its case, and the GameFiles fixture
 * writes real files into a per-test temporary folder.
 */
#include "TestSupport.h"

#include "game/GameFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace dravolin::game {
namespace {

using sim::Game;
using sim::Outcome;

// Builds a weighted outcome in the field order returns, probability, weight, so the caller
// supplies the expected probability as this weight over the game's total weight, e.g. 1/37 for
// roulette's single winning pocket.
Outcome Weighted(std::int64_t returnsCents, std::uint64_t weight, double probability) {
    return {returnsCents, probability, weight};
}

// An outcome given by probability alone, with an empty weight; this is how an outcome read from a
// probability differs from one read from a weight.
Outcome Chance(std::int64_t returnsCents, double probability) { return {returnsCents, probability, std::nullopt}; }

// Roulette as both roulette fixtures must read: returns 36 become 3600 cents, and weights 1 and 36
// out of a total of 37 give probabilities 1/37 and 36/37.
const Game kRoulette{"roulette", {Weighted(3600, 1, 1.0 / 37.0), Weighted(0, 36, 36.0 / 37.0)}};

// The game `text` reads to through the reader `source`'s extension picks.
sim::Checked<Game> Parse(const std::string& text, const std::string& source) {
    // Picks the CSV reader only for a source ending in lowercase .csv; any other source, including
    // .JSON or no extension, goes to the JSON reader, whereas ReadGameFile also matches capitals
    // and looks at content.
    return source.ends_with(".csv") ? ParseGameCsv(text, source) : ParseGameJson(text, source);
}

std::string Outcomes(int count, const std::string& outcome) {
    std::string outcomes;
    // Puts a comma and blank between copies and none before the first, so Outcomes(2, x) is "x, x"
    // and a count of 0 gives an empty list.
    for (int k = 0; k < count; ++k) outcomes += (k == 0 ? "" : ", ") + outcome;
    return outcomes;
}

std::string CsvRows(int count, const std::string& row) {
    std::string rows;
    // Every row ends in a newline, so the text holds exactly count data lines after whatever
    // header the caller puts first.
    for (int k = 0; k < count; ++k) rows += row + "\n";
    return rows;
}

TEST(GameFile, ReadsGoodFilesToTheirGames) {
    struct Case {
        const char* name;
        std::string source;
        std::string text;
        Game game;
    };
    // All 64 bits set, 18446744073709551615, the largest weight a file may give.
    constexpr std::uint64_t kMax64 = ~std::uint64_t{0};
    // A name comes from the name key when that is a non-empty string, otherwise from the source's
    // file name without folder or extension, so dir/vp.json gives vp. Probabilities are kept as
    // written rather than rescaled: 0.5 + 0.5000000009 passes within the 1e-9 tolerance. A weight
    // of 0 is allowed alongside others, e.g. 1000, 3, 0 give 1000/1003, 3/1003 and 0.
    const Case cases[] = {
        {"json_weights", "r.json",
         R"({"name": "roulette", "outcomes": [{"returns": 36, "weight": 1}, {"returns": 0, "weight": 36}]})",
         kRoulette},
        {"json_two_place_returns",
         "c.json",
         R"({"name": "cents", "outcomes": [{"returns": 0.29, "probability": 0.5},
             {"returns": 2.50, "probability": 0.25}, {"returns": 1e2, "probability": 0.25}]})",
         {"cents", {Chance(29, 0.5), Chance(250, 0.25), Chance(10000, 0.25)}}},
        {"json_keys_in_any_order",
         "k.json",
         R"({"outcomes": [{"weight": 3, "returns": 1.5}], "name": "one"})",
         {"one", {Weighted(150, 3, 1.0)}}},
        {"json_missing_name_is_the_file_name",
         "dir/vp.json",
         R"({"outcomes": [{"returns": 1, "probability": 1}]})",
         {"vp", {Chance(100, 1.0)}}},
        {"json_empty_name_is_the_file_name",
         "vp.json",
         R"({"name": "", "outcomes": [{"returns": 1, "probability": 1}]})",
         {"vp", {Chance(100, 1.0)}}},
        {"json_byte_order_mark_and_crlf",
         "b.json",
         "\xEF\xBB\xBF{\r\n\"name\": \"b\",\r\n\"outcomes\": [{\"returns\": 2, \"probability\": 1.0}]\r\n}\r\n",
         {"b", {Chance(200, 1.0)}}},
        // Their total passes 2^64.
        {"json_largest_weights",
         "w.json",
         R"({"outcomes": [{"returns": 2, "weight": 18446744073709551615},
                          {"returns": 0, "weight": 18446744073709551615}]})",
         {"w", {Weighted(200, kMax64, 0.5), Weighted(0, kMax64, 0.5)}}},
        {"json_whole_weights_in_other_forms",
         "f.json",
         R"({"outcomes": [{"returns": 1, "weight": 1e3}, {"returns": 0, "weight": 3.0}, {"returns": 5, "weight": 0}]})",
         {"f", {Weighted(100, 1000, 1000.0 / 1003.0), Weighted(0, 3, 3.0 / 1003.0), Weighted(500, 0, 0.0)}}},
        {"json_probabilities_within_the_tolerance",
         "t.json",
         R"({"outcomes": [{"returns": 2, "probability": 0.5}, {"returns": 0, "probability": 0.5000000009}]})",
         {"t", {Chance(200, 0.5), Chance(0, 0.5000000009)}}},
        {"csv_weights", "roulette.csv", "returns,weight\n36,1\n0,36\n", kRoulette},
        {"csv_crlf_blanks_and_no_last_newline",
         "dir/slot.csv",
         "returns , probability\r\n 0.29 ,0.5\r\n2.5,\t0.5",
         {"slot", {Chance(29, 0.5), Chance(250, 0.5)}}},
        {"csv_blank_lines_header_case_and_byte_order_mark",
         "s.csv",
         "\xEF\xBB\xBF\n Returns,Weight \n\n36,1\n\n0,36\n\n",
         {"s", kRoulette.outcomes}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = Parse(c.text, c.source);
        // A refusal ends this case and prints its reason; the streamed std::get is only evaluated
        // when the assertion fails, so it never meets the wrong alternative.
        ASSERT_TRUE(std::holds_alternative<Game>(read)) << std::get<sim::Refusal>(read).reason;
        EXPECT_EQ(std::get<Game>(read), c.game);
    }
}

// Returns and weights are read from the text: a double would hold 0.29 as 0.28999... and pass
// 0.125 as two places once scaled and rounded.
TEST(GameFile, ReadsNumbersExactlyFromTheirText) {
    // Each case pairs a returns text with the cents it must become.
    struct Case {
        const char* text;
        std::int64_t returnsCents;
    };
    // Returns are whole units with at most two places, scaled to cents: 12.3e-1 is 1.23, giving
    // 123, and .5 gives 50. "-0" is accepted as 0 although negative returns are refused.
    // 1000000000000, the largest return allowed, becomes 100000000000000 cents.
    const Case returns[] = {
        {"0.29", 29},   {"2.50", 250},    {"2.500", 250}, {"1e2", 10000}, {"1E+2", 10000},
        {"0.1e1", 100}, {"12.3e-1", 123}, {"0", 0},       {"-0", 0},      {"+3", 300},
        {".5", 50},     {"5.", 500},      {"000.10", 10}, {"4.35", 435},  {"1000000000000", 100000000000000},
    };
    for (const Case& c : returns) {
        SCOPED_TRACE(c.text);
        // Wraps each returns text in a one-row CSV with weight 1 and checks only that first
        // outcome's cents.
        const auto read = ParseGameCsv(std::string("returns,weight\n") + c.text + ",1\n", "r.csv");
        ASSERT_TRUE(std::holds_alternative<Game>(read)) << std::get<sim::Refusal>(read).reason;
        EXPECT_EQ(std::get<Game>(read).outcomes.at(0).returnsCents, c.returnsCents);
    }
    // The largest weight, written plainly and with an exponent, must both land exactly on 2^64-1,
    // which a double cannot hold.
    for (const char* weight : {"18446744073709551615", "1.8446744073709551615e19"}) {
        SCOPED_TRACE(weight);
        const auto read = ParseGameCsv(std::string("returns,weight\n1,") + weight + "\n0,0\n", "w.csv");
        ASSERT_TRUE(std::holds_alternative<Game>(read)) << std::get<sim::Refusal>(read).reason;
        EXPECT_EQ(std::get<Game>(read).outcomes.at(0).weight, ~std::uint64_t{0});
    }
    // Below the smallest double a probability is 0, the nearest there is.
    const auto tiny = ParseGameCsv("returns,probability\n1,+1\n2,1e-400\n", "p.csv");
    // Underflow to 0 is accepted, unlike 1e999, which the bad-file test refuses. The first row's
    // +1 shows that a leading plus sign is allowed, and 1 + 0 sums to 1.
    ASSERT_TRUE(std::holds_alternative<Game>(tiny)) << std::get<sim::Refusal>(tiny).reason;
    EXPECT_EQ(std::get<Game>(tiny).outcomes.at(1).probability, 0.0);
}

TEST(GameFile, SaysWhyABadFileCannotBePlayed) {
    struct Case {
        const char* name;
        std::string source;
        std::string text;
        std::string message;
    };
    // Shared message stems; each case appends the offending value. JSON cases show that value as
    // JSON text ("800", null) or as its kind ("an array"), and CSV cases quote the raw field in
    // single quotes.
    const std::string returns = "returns must be a number from 0 up with at most two decimal places, got ";
    const std::string probability = "probability must be a finite number from 0 up, got ";
    const std::string weight = "weight must be a whole number from 0 up, got ";
    const std::string tooLargeWeight = "weight must be at most 18446744073709551615, got ";
    const std::string mixing = ": give every outcome a weight, or every outcome a probability";
    const std::string csvHeader = "expected the header returns,weight or returns,probability, got ";
    // Wraps an outcomes list in an object named vp; outcome numbers in messages count from 1
    // within that list.
    const auto json = [](const std::string& outcomes) { return R"({"name": "vp", "outcomes": [)" + outcomes + "]}"; };
    // Places the weight under test in the second outcome, after a valid weighted one, so its
    // messages say outcome 2.
    const auto weighted = [&json](const std::string& value) {
        return json(R"({"returns": 1, "weight": 1}, {"returns": 0, "weight": )" + value + "}");
    };
    // Places the value under test as the only outcome's returns, with probability 1 so that
    // nothing else can be refused.
    const auto returning = [&json](const std::string& value) {
        return json(R"({"returns": )" + value + R"(, "probability": 1})");
    };
    const std::string one = R"({"returns": 1, "probability": 1})";
    const Case cases[] = {
        {"json_syntax", "vp.json", R"({"name": "x",})",
         "vp.json: not valid JSON at line 1, column 14: syntax error while parsing object key - unexpected '}'; "
         "expected string literal"},
        {"json_syntax_on_a_later_line", "vp.json", "{\n  \"name\": \"x\",\n  \"outcomes\": [,]\n}",
         "vp.json: not valid JSON at line 3, column 16: syntax error while parsing value - unexpected ','; "
         "expected '[', '{', or a literal"},
        {"json_empty", "vp.json", "",
         "vp.json: not valid JSON at line 1, column 1: syntax error while parsing value - unexpected end of input; "
         "expected '[', '{', or a literal"},
        {"json_text_after_the_object", "vp.json", json(one) + " x",
         "vp.json: not valid JSON at line 1, column 64: syntax error while parsing value - invalid literal; "
         "last read: '1}]} x'; expected end of input"},
        {"json_number_overflow", "vp.json", returning("1e400"),
         "vp.json: not valid JSON at line 1, column 45: number overflow parsing '1e400'"},
        {"json_not_an_object", "vp.json", "[1]",
         "vp.json: expected an object with name and outcomes, videoPoker or slot, got an array"},
        {"json_no_outcomes_key", "vp.json", R"({"name": "vp"})", "vp.json: no outcomes, videoPoker or slot"},
        {"json_no_outcomes", "vp.json", json(""), "vp.json: no outcomes"},
        {"json_outcomes_not_an_array", "vp.json", R"({"outcomes": {}})",
         "vp.json: outcomes must be an array of objects, got an object"},
        {"json_outcome_not_an_object", "vp.json", json(one + ", 5"),
         "vp.json: outcome 2: expected an object with returns and weight or probability, got 5"},
        {"json_name_not_a_string", "vp.json", R"({"name": 5, "outcomes": []})",
         "vp.json: name must be a string, got 5"},
        {"json_too_many_outcomes", "vp.json", json(Outcomes(65, one)), "vp.json: outcome 65: more than 64 outcomes"},
        {"json_negative_returns", "vp.json", returning("-1"), "vp.json: outcome 1: " + returns + "-1"},
        {"json_three_places", "vp.json", returning("0.125"), "vp.json: outcome 1: " + returns + "0.125"},
        {"json_places_by_exponent", "vp.json", returning("1e-3"), "vp.json: outcome 1: " + returns + "1e-3"},
        {"json_returns_as_string", "vp.json", returning(R"("800")"), "vp.json: outcome 1: " + returns + R"("800")"},
        {"json_returns_null", "vp.json", returning("null"), "vp.json: outcome 1: " + returns + "null"},
        {"json_returns_list", "vp.json", returning("[1]"), "vp.json: outcome 1: " + returns + "an array"},
        {"json_returns_too_large", "vp.json", returning("1000000000000.01"),
         "vp.json: outcome 1: returns must be at most 1000000000000, got 1000000000000.01"},
        {"json_negative_probability", "vp.json",
         json(R"({"returns": 2, "probability": 0.5}, {"returns": 1, "probability": 0.6},
                 {"returns": 0, "probability": -0.1})"),
         "vp.json: outcome 3: " + probability + "-0.1"},
        {"json_probabilities_short_of_1", "vp.json",
         json(R"({"returns": 2, "probability": 0.5}, {"returns": 0, "probability": 0.4})"),
         "vp.json: probabilities must add up to 1 within 1e-9, but add up to 0.9"},
        {"json_probabilities_just_past_the_tolerance", "vp.json",
         json(R"({"returns": 2, "probability": 0.5}, {"returns": 0, "probability": 0.500000002})"),
         "vp.json: probabilities must add up to 1 within 1e-9, but add up to 1.0000000020000002"},
        {"json_fractional_weight", "vp.json", weighted("2.5"), "vp.json: outcome 2: " + weight + "2.5"},
        {"json_negative_weight", "vp.json", weighted("-3"), "vp.json: outcome 2: " + weight + "-3"},
        {"json_weight_past_64_bits", "vp.json", weighted("18446744073709551616"),
         "vp.json: outcome 2: " + tooLargeWeight + "18446744073709551616"},
        {"json_weight_as_string", "vp.json", weighted(R"("7")"), "vp.json: outcome 2: " + weight + R"("7")"},
        {"json_weights_add_up_to_0", "vp.json", json(R"({"returns": 1, "weight": 0}, {"returns": 0, "weight": 0})"),
         "vp.json: weights add up to 0: at least one must be above 0"},
        {"json_probability_after_weights", "vp.json",
         json(R"({"returns": 1, "weight": 1}, {"returns": 0, "probability": 0.5})"),
         "vp.json: outcome 2: has a probability where the outcomes before have a weight" + mixing},
        {"json_weight_after_probabilities", "vp.json",
         json(R"({"returns": 1, "probability": 0.5}, {"weight": 1, "returns": 0})"),
         "vp.json: outcome 2: has a weight where the outcomes before have a probability" + mixing},
        {"json_weight_and_probability", "vp.json", json(R"({"returns": 1, "weight": 1, "probability": 1})"),
         "vp.json: outcome 1: has both a weight and a probability"},
        {"json_missing_returns", "vp.json", json(one + R"(, {"probability": 0})"),
         "vp.json: outcome 2: missing returns"},
        {"json_missing_weight", "vp.json", json(R"({"returns": 1, "weight": 1}, {"returns": 0})"),
         "vp.json: outcome 2: missing weight"},
        {"json_missing_weight_or_probability", "vp.json", json(R"({"returns": 1})"),
         "vp.json: outcome 1: missing weight or probability"},
        {"json_duplicate_name", "vp.json", R"({"name": "a", "name": "b", "outcomes": []})",
         R"(vp.json: duplicate key "name")"},
        {"json_duplicate_returns", "vp.json", json(R"({"returns": 1, "returns": 2, "probability": 1})"),
         R"(vp.json: outcome 1: duplicate key "returns")"},
        {"json_unknown_key", "vp.json", R"({"name": "a", "games": []})",
         R"(vp.json: unknown key "games", expected name and one of outcomes, videoPoker or slot)"},
        {"json_misspelt_weight", "vp.json", json(R"({"returns": 1, "weigth": 1})"),
         R"(vp.json: outcome 1: unknown key "weigth", expected returns and weight or probability)"},
        {"csv_empty", "slot.csv", "", "slot.csv: no outcomes"},
        {"csv_header_only", "slot.csv", "returns,weight\r\n", "slot.csv: no outcomes"},
        {"csv_bad_header", "slot.csv", "return,weight\n1,1\n", "slot.csv: line 1: " + csvHeader + "'return,weight'"},
        {"csv_no_header", "slot.csv", "\n\n36,1\n0,36\n", "slot.csv: line 3: " + csvHeader + "'36,1'"},
        {"csv_three_fields", "slot.csv", "returns,weight\n1,2,3\n",
         "slot.csv: line 2: expected 2 fields (returns,weight), got 3"},
        {"csv_one_field", "slot.csv", "returns,probability\n1\n",
         "slot.csv: line 2: expected 2 fields (returns,probability), got 1"},
        {"csv_three_places", "slot.csv", "returns,probability\n2,0.25\n1,0.25\n\n1.005,0.5\n",
         "slot.csv: line 5: " + returns + "'1.005'"},
        {"csv_crlf_line_numbers", "slot.csv", "returns,weight\r\n1,1\r\n1.005,1\r\n",
         "slot.csv: line 3: " + returns + "'1.005'"},
        {"csv_empty_returns", "slot.csv", "returns,weight\n,5\n", "slot.csv: line 2: " + returns + "''"},
        {"csv_returns_word", "slot.csv", "returns,weight\nten,5\n", "slot.csv: line 2: " + returns + "'ten'"},
        {"csv_returns_hex", "slot.csv", "returns,weight\n0x10,5\n", "slot.csv: line 2: " + returns + "'0x10'"},
        {"csv_returns_with_a_blank_inside", "slot.csv", "returns,weight\n1 2,5\n",
         "slot.csv: line 2: " + returns + "'1 2'"},
        {"csv_negative_returns", "slot.csv", "returns,weight\n-0.5,5\n", "slot.csv: line 2: " + returns + "'-0.5'"},
        {"csv_infinite_probability", "slot.csv", "returns,probability\n1,inf\n",
         "slot.csv: line 2: " + probability + "'inf'"},
        {"csv_nan_probability", "slot.csv", "returns,probability\n1,nan\n",
         "slot.csv: line 2: " + probability + "'nan'"},
        {"csv_probability_past_the_largest_double", "slot.csv", "returns,probability\n1,1e999\n",
         "slot.csv: line 2: " + probability + "'1e999'"},
        {"csv_negative_probability", "slot.csv", "returns,probability\n1,-0.1\n",
         "slot.csv: line 2: " + probability + "'-0.1'"},
        {"csv_probabilities_past_1", "slot.csv", "returns,probability\n1,1\n0,0.5\n",
         "slot.csv: probabilities must add up to 1 within 1e-9, but add up to 1.5"},
        {"csv_fractional_weight", "slot.csv", "returns,weight\n1,0.5\n", "slot.csv: line 2: " + weight + "'0.5'"},
        {"csv_weight_past_64_bits", "slot.csv", "returns,weight\n1,1e20\n",
         "slot.csv: line 2: " + tooLargeWeight + "'1e20'"},
        {"csv_weights_add_up_to_0", "slot.csv", "returns,weight\n1,0\n",
         "slot.csv: weights add up to 0: at least one must be above 0"},
        {"csv_too_many_outcomes", "slot.csv", "returns,weight\n" + CsvRows(65, "1,1"),
         "slot.csv: line 66: more than 64 outcomes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = Parse(c.text, c.source);
        // Every case must be refused, and its reason must match in full, source prefix included.
        ASSERT_TRUE(std::holds_alternative<sim::Refusal>(read));
        EXPECT_EQ(std::get<sim::Refusal>(read).reason, c.message);
    }
    // The limit itself is no refusal.
    EXPECT_TRUE(std::holds_alternative<Game>(ParseGameCsv("returns,weight\n" + CsvRows(64, "1,1"), "slot.csv")));
    // The JSON reader likewise takes exactly 64 outcomes; refusal starts at the 65th.
    const std::string sixtyFour = json(Outcomes(64, R"({"returns": 1, "weight": 1})"));
    EXPECT_TRUE(std::holds_alternative<Game>(ParseGameJson(sixtyFour, "vp.json")));
}

// nlohmann hands on number texts with the locale's decimal point: "0,29" under de_DE.
TEST(GameFile, ReadsTheSameUnderACommaLocale) {
    // Both returns have fractional parts, so any reading that depended on the locale's decimal
    // separator would change their cents.
    const std::string json =
        R"({"outcomes": [{"returns": 0.29, "probability": 0.75}, {"returns": 2.5, "probability": 0.25}]})";
    const std::string csv = "returns,probability\n0.29,0.75\n2.5,0.25\n";
    const Game expected{"c", {Chance(29, 0.75), Chance(250, 0.25)}};
    // Declared outside the block so the results are checked only after comma has gone out of
    // scope.
    sim::Checked<Game> fromJson, fromCsv, refused;
    {
        const test::CommaLocale comma;
        // Fails rather than passing vacuously when the comma locale cannot be set on this machine.
        ASSERT_TRUE(comma.Active());
        fromJson = ParseGameJson(json, "c.json");
        fromCsv = ParseGameCsv(csv, "c.csv");
        // A three-place return must still be refused under the comma locale, so the places check
        // cannot depend on the separator.
        refused = ParseGameJson(R"({"outcomes": [{"returns": 0.125, "probability": 1}]})", "c.json");
    }
    ASSERT_TRUE(std::holds_alternative<Game>(fromJson)) << std::get<sim::Refusal>(fromJson).reason;
    EXPECT_EQ(std::get<Game>(fromJson), expected);
    ASSERT_TRUE(std::holds_alternative<Game>(fromCsv)) << std::get<sim::Refusal>(fromCsv).reason;
    EXPECT_EQ(std::get<Game>(fromCsv), expected);
    ASSERT_TRUE(std::holds_alternative<sim::Refusal>(refused));
    EXPECT_EQ(std::get<sim::Refusal>(refused).reason,
              "c.json: outcome 1: returns must be a number from 0 up with at most two decimal places, got 0.125");
}

// Files in a folder of their own, removed after each test.
class GameFiles : public ::testing::Test, protected test::TempFolder {};

// The same roulette in JSON and CSV form, for tests where the reader must find the format from the
// file itself.
const std::string kRouletteJson =
    R"({"name": "roulette", "outcomes": [{"returns": 36, "weight": 1}, {"returns": 0, "weight": 36}]})";
const std::string kRouletteCsv = "returns,weight\n36,1\n0,36\n";

TEST_F(GameFiles, PicksTheFormatByExtensionThenByContent) {
    struct Case {
        const char* name;
        const char* file;
        std::string text;
    };
    // Extensions match regardless of case. With an unknown extension or none, the content decides:
    // the JSON object after leading whitespace is read as JSON, and the CSV text as CSV.
    const Case cases[] = {
        {"json_extension", "roulette.json", kRouletteJson},
        {"json_extension_in_capitals", "roulette.JSON", kRouletteJson},
        {"csv_extension", "roulette.csv", kRouletteCsv},
        {"json_content", "roulette.txt", "\n  " + kRouletteJson},
        {"csv_content", "roulette", kRouletteCsv},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Write returns the path of the file it made in the test's folder, which ReadGameFile then
        // loads with its default file kinds.
        const auto read = ReadGameFile(Write(c.file, c.text));
        ASSERT_TRUE(std::holds_alternative<Game>(read)) << std::get<sim::Refusal>(read).reason;
        EXPECT_EQ(std::get<Game>(read), kRoulette);
    }
    // The extension wins over the content.
    const std::string path = Write("braces.csv", kRouletteJson);
    const auto read = ReadGameFile(path);
    ASSERT_TRUE(std::holds_alternative<sim::Refusal>(read));
    // Only the start of the reason is checked: braces.csv goes to the CSV reader, whose first line
    // is the JSON object and so fails as a header.
    EXPECT_TRUE(std::get<sim::Refusal>(read).reason.starts_with(path + ": line 1: expected the header"))
        << std::get<sim::Refusal>(read).reason;
}

TEST_F(GameFiles, SaysWhyAFileCannotBeRead) {
    const std::string missing = Path("missing.json");
    const std::string folder = Root().string();
    // One byte over the limit, all spaces, so the message must give the size limit, shown as
    // 1048576, rather than a parse error.
    const std::string large = Write("large.json", std::string(kMaxGameFileBytes + 1, ' '));
    // The first two expected reasons end in the system's error text for the failed read, so they
    // rely on the usual English messages.
    struct Case {
        const char* name;
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {"missing", missing, missing + ": cannot read: No such file or directory"},
        {"folder", folder, folder + ": cannot read: Is a directory"},
        {"too_large", large, large + ": larger than 1048576 bytes, too large for a paytable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = ReadGameFile(c.path);
        ASSERT_TRUE(std::holds_alternative<sim::Refusal>(read));
        EXPECT_EQ(std::get<sim::Refusal>(read).reason, c.message);
    }
    // A file right at the limit is read.
    const std::string padded = kRouletteJson + std::string(kMaxGameFileBytes - kRouletteJson.size(), ' ');
    // Trailing spaces bring the JSON to exactly kMaxGameFileBytes, and whitespace after the object
    // is valid JSON, so the file reads as roulette.
    const auto read = ReadGameFile(Write("padded.json", padded));
    ASSERT_TRUE(std::holds_alternative<Game>(read)) << std::get<sim::Refusal>(read).reason;
    EXPECT_EQ(std::get<Game>(read), kRoulette);
}

// A FIFO that nobody writes to is read at once, as empty: opening it does not wait for a writer.
// A window, which must never wait, takes only regular files.
TEST_F(GameFiles, NeverWaitsOnAPipe) {
    const std::string fifo = Path("fifo.csv");
    // Creates a named pipe that only its owner may read and write; if it cannot be made, the test
    // stops.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // With default kinds the pipe is read and found empty, and only the path prefix of the
    // resulting refusal is checked.
    const auto read = ReadGameFile(fifo);
    ASSERT_TRUE(std::holds_alternative<sim::Refusal>(read));
    EXPECT_TRUE(std::get<sim::Refusal>(read).reason.starts_with(fifo + ": ")) << std::get<sim::Refusal>(read).reason;
    // /dev/null, a character device, is turned away by kRegularOnly just as the pipe is.
    for (const std::string& path : {fifo, std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        const auto regular = ReadGameFile(path, FileKinds::kRegularOnly);
        ASSERT_TRUE(std::holds_alternative<sim::Refusal>(regular));
        EXPECT_EQ(std::get<sim::Refusal>(regular).reason, path + ": not a regular file");
    }
    // A regular file still reads under kRegularOnly, so the restriction turns away only the other
    // kinds.
    const auto file = ReadGameFile(Write("roulette.json", kRouletteJson), FileKinds::kRegularOnly);
    ASSERT_TRUE(std::holds_alternative<Game>(file)) << std::get<sim::Refusal>(file).reason;
}

}  // namespace
}  // namespace dravolin::game
