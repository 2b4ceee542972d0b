/*
 * Checks the offer file format. OfferKeyOf turns a command-line option into its JSON key,
 * OfferJson writes an offer, and ParseOfferJson reads one back against a list of known keys, each
 * with a value kind. Written and read again, an offer must be equal to itself, and refused input
 * must give a reason that names the file and, where there is one, the key.
 */
#include "game/OfferFile.h"

#include "game/BuiltInGames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dravolin::game {
namespace {

TEST(OfferFile, KeysAreTheOptionsInCamelCase) {
    const std::pair<const char*, const char*> cases[] = {{"--deposit", "deposit"},
                                                         {"--max-cashout", "maxCashout"},
                                                         {"--wr-deposit", "wrDeposit"},
                                                         {"--cash-out-at", "cashOutAt"},
                                                         {"--house-edge", "houseEdge"}};
    // Each case drops the leading dashes and capitalizes each letter that followed a dash.
    for (const auto& [option, key] : cases) EXPECT_EQ(OfferKeyOf(option), key);
}

// The keys ParseOfferJson accepts in these tests, each with the kind its value is read as.
const std::vector<OfferKey> kKeys = {{"deposit", OfferValueKind::kText},
                                     {"houseEdge", OfferValueKind::kText},
                                     {"sticky", OfferValueKind::kFlag},
                                     {"game", OfferValueKind::kGame}};

// Written and read again, an offer is the same offer: texts, flags, names in any script, and a
// game whose probabilities only their shortest digits carry.
TEST(OfferFile, WrittenAndReadAgainIsTheSame) {
    // 0.1 + 0.2 is not the double nearest 0.3, so the round trip holds only if the written digits
    // bring back those exact bits; the name mixes non-ASCII letters with quotes that need
    // escaping.
    sim::Game game{"ünï \"quoted\"", {{250, 0.1 + 0.2, std::nullopt}, {0, 1.0 - (0.1 + 0.2), std::nullopt}}};
    // The second offer has an empty name and a text whose spaces must survive; the third carries a
    // built-in game as its value.
    const std::vector<Offer> offers = {
        {"Casino A, welcome \u20ac",
         {{"deposit", std::string("100")},
          {"houseEdge", std::string("1.35")},
          {"sticky", std::string("true")},
          {"game", std::string("even")}}},
        {"", {{"deposit", std::string(" 12 ")}, {"game", game}}},
        {"", {{"game", BuiltInGames()[6]}}},
    };
    for (const Offer& offer : offers) {
        const std::string text = OfferJson(offer);
        SCOPED_TRACE(text);
        // Refusal reasons begin with this file name, as the refusal test shows.
        const sim::Checked<Offer> read = ParseOfferJson(text, "offer.json", kKeys);
        // On failure the refusal's reason is printed.
        ASSERT_TRUE(std::holds_alternative<Offer>(read)) << std::get<sim::Refusal>(read).reason;
        EXPECT_EQ(std::get<Offer>(read), offer);
    }
    // Numbers are read as the option's text, in full and without an exponent.
    const auto read = ParseOfferJson(R"({"deposit": 1e2, "houseEdge": 0.00001})", "o.json", kKeys);
    ASSERT_TRUE(std::holds_alternative<Offer>(read));
    // 1e2 comes back as "100", and 0.00001 keeps its plain digits.
    EXPECT_EQ(std::get<Offer>(read).values,
              (std::vector<OfferValue>{{"deposit", std::string("100")}, {"houseEdge", std::string("0.00001")}}));
}

TEST(OfferFile, RefusalsNameTheFileAndKey) {
    // An empty text is refused with the parser's message after the file name. A key repeated
    // inside a game object is refused. A wrong JSON type names the key and what was found.
    const std::pair<const char*, const char*> cases[] = {
        {"",
         "o.json: not valid JSON at line 1, column 1: syntax error while parsing value - unexpected end of input; "
         "expected '[', '{', or a literal"},
        {"{\"game\": {\"name\": \"x\", \"name\": \"y\"}}", "o.json: duplicate key \"name\""},
        {"{\"game\": false}", "o.json: game: must be a game's name, a file or a game object, got false"},
        {"{\"deposit\": {}}", "o.json: deposit: must be a string or a number, got an object"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        const sim::Checked<Offer> read = ParseOfferJson(text, "o.json", kKeys);
        ASSERT_TRUE(std::holds_alternative<sim::Refusal>(read));
        // The whole reason must match, file-name prefix included.
        EXPECT_EQ(std::get<sim::Refusal>(read).reason, message);
    }
}

}  // namespace
}  // namespace dravolin::game
