#include "CliSupport.h"
#include "TestSupport.h"

#include "cli/Cli.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/stat.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace dravolin::cli {
namespace {

using test::Args;
using test::RunCli;
using test::With;

nlohmann::ordered_json Params(const Args& flags) {
    return test::RunCliJson(With({"--seed", "1", "--simulations", "10", "--json"}, flags))["params"];
}

TEST(CliFlags, TakeTheValueGiven) {
    struct Case {
        const char* name;
        Args flags;
        const char* field;
        int value;
    };
    const Case cases[] = {
        {"bare", {"--sticky"}, "stickyBonus", 1},
        {"false", {"--sticky=false"}, "stickyBonus", 0},
        {"zero", {"--sticky=0"}, "stickyBonus", 0},
        {"no", {"--sticky=No"}, "stickyBonus", 0},
        {"off_upper_case", {"--sticky=OFF"}, "stickyBonus", 0},
        {"yes", {"--sticky=yes"}, "stickyBonus", 1},
        {"on", {"--sticky=On"}, "stickyBonus", 1},
        {"one", {"--sticky=1"}, "stickyBonus", 1},
        {"true_upper_case", {"--sticky=TRUE"}, "stickyBonus", 1},
        // A negative flag turned off leaves its setting on.
        {"negative_false", {"--no-wr-bonus=false"}, "wagerOnBonus", 1},
        {"negative_true", {"--no-wr-bonus=true"}, "wagerOnBonus", 0},
        {"later_wins", {"--sticky", "--no-sticky"}, "stickyBonus", 0},
        {"later_wins_with_values", {"--no-sticky=0", "--sticky=0"}, "stickyBonus", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Params(c.flags)[c.field], c.value);
    }
    // The output flags read values the same way.
    const auto text = RunCli({"--seed", "1", "--simulations", "10", "--json=false", "--exact=off", "--figures=0"});
    EXPECT_EQ(text.out.rfind("P (Win): ", 0), 0u);
    EXPECT_EQ(text.out.find("Exact"), std::string::npos);
    EXPECT_EQ(text.out.find("Profit"), std::string::npos);

    for (const char* bad : {"--sticky=maybe", "--json=2", "--exact=", "--no-wr-deposit=y"}) {
        SCOPED_TRACE(bad);
        const auto r = RunCli({bad});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        const std::string flag = std::string(bad).substr(0, std::string(bad).find('='));
        const std::string value = std::string(bad).substr(std::string(bad).find('=') + 1);
        EXPECT_EQ(r.err, "dravolin-cli: " + flag + ": expected true, false, 1, 0, yes, no, on or off, got '" + value +
                             "'\nRun with --help for more information.\n");
    }
}

TEST(CliErrorLines, ShowControlAndForeignBytesEscaped) {
    struct Case {
        const char* name;
        std::string seed;
        std::string shown;
    };
    const Case cases[] = {
        {"line_feed", "1\n2", "1\\n2"},
        {"carriage_return", "1\r2", "1\\r2"},
        {"escape", "\x1b[31m", "\\x1b[31m"},
        {"not_utf8", "\xff\xfe", "\\xff\\xfe"},
        {"c1_control",
         "\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},
        {"utf8_kept", "\xc3\xa9", "\xc3\xa9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = RunCli({"--seed", c.seed});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "dravolin-cli: --seed: expected an unsigned 32-bit decimal number, got '" + c.shown + "'\n");
    }
}

TEST(CliErrorLines, ListUnexpectedArgumentsInOrder) {
    EXPECT_EQ(
        RunCli({"a", "b", "c"}).err,
        "dravolin-cli: The following arguments were not expected: a b c\nRun with --help for more information.\n");
    EXPECT_EQ(RunCli({"--seed", "1", "stray"}).err,
              "dravolin-cli: The following argument was not expected: stray\nRun with --help for more information.\n");
}

// A stream whose every write fails, as standard output on a full disk.
class FullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(CliOutput, SaysWhenStandardOutputFails) {
    FullBuffer full;
    std::ostream out(&full);
    std::ostringstream err;
    EXPECT_EQ(cli::Run({"--seed", "1", "--simulations", "10"}, out, err), 1);
    EXPECT_EQ(err.str(), "dravolin-cli: standard output: write error\n");

    // The process names the system's reason.
    for (const Args& args :
         {Args{"--seed", "1", "--simulations", "10"}, Args{"--seed", "1", "--simulations", "10", "--json"},
          Args{"--seed", "1", "--simulations", "10", "--csv", "-"}, Args{"plan", "--bets", "1-3"}}) {
        SCOPED_TRACE(args.back());
        test::ProcessOptions toFull;
        toFull.stdoutPath = "/dev/full";
        const auto r = test::RunCliProcess(args, toFull);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "dravolin-cli: standard output: No space left on device\n");
    }
    test::ProcessOptions closed;
    closed.closeStdout = true;
    const auto r = test::RunCliProcess({"--seed", "1", "--simulations", "10"}, closed);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "dravolin-cli: standard output: Bad file descriptor\n");
}

// A paytable on standard input, through a pipe, as a shell hands one over; a FIFO that nobody
// writes to is refused at once, never waited on.
TEST(CliPipes, ReadAGameFromAPipeAndNeverWaitOnAFifo) {
    test::ProcessOptions piped;
    piped.stdinText = "returns,weight\n2,1\n0,1\n";
    const auto r = test::RunCliProcess({"games", "/dev/stdin"}, piped);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Return (%): 100.0000"), std::string::npos) << r.out;

    const test::TempFolder folder;
    const std::string fifo = folder.Path("fifo.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto refused = test::RunCliProcess({"--game", fifo});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.starts_with("dravolin-cli: --game: " + fifo + ": ")) << refused.err;
}

// A scratch directory the tool runs in, removed afterwards.
class CliSignals : public testing::Test, protected test::TempFolder {};

// Two billion players at 6,000 rounds: the warning comes at once, and the run would take hours.
// The signal comes once the tool, slow to start under the sanitizers, is surely at work.
TEST_F(CliSignals, StopARunAndLeaveNoFile) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        test::ProcessOptions options;
        options.directory = Root().string();
        options.signal = signal;
        options.signalAfterMs = 1500;
        const auto r = test::RunCliProcess(
            {"--seed", "1", "--simulations", "2000000000", "--exact", "--csv", "out.csv", "--svg", "out.svg"}, options);
        EXPECT_EQ(r.status, 128 + signal);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err,
                  "dravolin-cli: warning: the run can take more draws than the generator's period of 2^31 "
                  "(2000000000 simulations x 6000 rounds); later players replay earlier draws, and the standard "
                  "errors are understated\ndravolin-cli: stopped; nothing was written\n");
        EXPECT_TRUE(Entries().empty());
    }
}

// One player may play two billion rounds, on a paytable that never moves the balance or on the
// even game without an edge: a stop does not wait for the player to end.
TEST_F(CliSignals, StopWithinALongPlayer) {
    const std::string flat = Write("flat.csv", "returns,weight\n1,1\n");
    const std::vector<std::string> runs[] = {
        {"--game", flat, "--deposit", "1", "--bonus", "0", "--no-wr-bonus", "--wr", "2147483647"},
        {"--house-edge", "0", "--deposit", "1000000", "--bonus", "0", "--no-wr-bonus", "--wr", "2000"},
    };
    for (const std::vector<std::string>& run : runs) {
        SCOPED_TRACE(run.front());
        test::ProcessOptions options;
        options.directory = Root().string();
        options.signal = SIGINT;
        options.signalAfterMs = 1500;
        const auto r =
            test::RunCliProcess(test::With(run, {"--seed", "1", "--simulations", "300", "--csv", "out.csv"}), options);
        EXPECT_EQ(r.status, 130);
        EXPECT_NE(r.err.find("dravolin-cli: stopped; nothing was written\n"), std::string::npos) << r.err;
        EXPECT_EQ(Entries(), std::vector<std::string>{"flat.csv"});
    }
}

TEST_F(CliSignals, StopASearchWithWhatItHas) {
    test::ProcessOptions options;
    options.directory = Root().string();
    options.signal = SIGINT;
    options.signalAfterMs = 1500;
    const auto r = test::RunCliProcess(
        {"plan", "--bets", "1-20", "--new-bets", "1-20", "--on-balances", "201-600", "--csv", "plans.csv"}, options);
    EXPECT_EQ(r.status, 130);
    EXPECT_NE(r.out.find("\nPartial: stopped after "), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "dravolin-cli: stopped: the plans above are those evaluated so far; no file was written\n");
    EXPECT_TRUE(Entries().empty());
}

// Thirty machines of no built-in schedule, a few tenths of a second or more each to solve: the
// signal comes while the games are read, before any plan, and the tool stops as a run does.
TEST_F(CliSignals, StopAMachinesSolve) {
    std::string games;
    for (int fullHouse = 10; fullHouse < 40; ++fullHouse) {
        const std::string name = "job-" + std::to_string(fullHouse) + ".json";
        Write(name, R"({"videoPoker": {"pays": [{"hand": "royal-flush", "pays": 800},
            {"hand": "four-of-a-kind", "pays": 25}, {"hand": "full-house", "pays": )" +
                        std::to_string(fullHouse) + R"(}, {"hand": "pair", "pays": 1}]}})");
        games += (games.empty() ? "" : ",") + name;
    }
    test::ProcessOptions options;
    options.directory = Root().string();
    options.signal = SIGINT;
    options.signalAfterMs = 1500;
    const auto r = test::RunCliProcess({"plan", "--games", games, "--bets", "1", "--csv", "plans.csv"}, options);
    EXPECT_EQ(r.status, 130);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "dravolin-cli: stopped; nothing was written\n");
    EXPECT_EQ(Entries().size(), 30u);  // the games alone
}

}  // namespace
}  // namespace dravolin::cli
