/*
 * Tests the CLI's histogram exports: CSV and SVG written to standard output or to files, each
 * checked against the JSON results of the same seeded run. ParseCsv and ParseSvg read the outputs
 * back so each bucket can be compared by value. RunInChild forks a child for runs that set a
 * file-size limit or end by a signal. CliFiles gives each test its own folder, and the tests check
 * its entries to show that no temporary file is left behind. OutputFiles repeats the low-level
 * checks for both kinds of temporary file, and the usage tests cover refusals made before anything
 * runs.
 */
#include "CliSupport.h"
#include "TestSupport.h"

#include "cli/OutputFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QString>
#include <QXmlStreamReader>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace dravolin::cli {
namespace {

using test::Args;
using test::ReadFile;
using test::RunCli;
using test::RunCliJson;
using test::With;
namespace fs = std::filesystem;

// An RFC 4180 reader: records end in CRLF, quoted fields may hold commas, quotes and breaks.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    // Each record starts as one empty field, so the first character always has a field to join;
    // every CRLF pushes a fresh one-field record in the same way.
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    // While quoted is set, commas and CRLF are field text rather than separators.
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A doubled quote inside a quoted field stands for one quote, and both characters are
            // consumed: "a""b" gives a"b.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                rows.back().back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                rows.back().back() += c;
            }
        } else if (c == '"') {
            // A quote opens quoted text wherever it appears outside quotes, not only at the start
            // of a field.
            quoted = true;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            rows.emplace_back(1);
            ++i;
        } else {
            // A bare LF fails the test but is kept in the field, so parsing goes on and the later
            // checks still report.
            EXPECT_NE(c, '\n') << "bare line feed at " << i;
            rows.back().back() += c;
        }
    }
    // When every record ends in CRLF, exactly one fresh record holding one empty field is left at
    // the end, and it is dropped; an empty text yields no rows.
    EXPECT_EQ(rows.back(), std::vector<std::string>(1)) << "the last record lacks its CRLF";
    rows.pop_back();
    return rows;
}

// How a child process ended, as waitpid tells it, and the text it sent back.
struct ChildEnd {
    // The wait status to pass to WIFEXITED and the like, or -1 when the pipe, the fork or the wait
    // failed.
    int status;
    std::string report;
};

// Runs `body` in a child process, for what a test process must not do to itself: limit its
// file sizes, or die of a signal. The child exits with what `body` returns.
ChildEnd RunInChild(const std::function<int(std::string& report)>& body) {
    // The parent keeps channel[0], the read end, and the child keeps channel[1], the write end.
    int channel[2];
    if (::pipe(channel) != 0) return {-1, "no pipe"};
    // A failed fork still reaches the parent's read loop, which ends at once because no write end
    // is left open; the failure is reported after it.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string report;
        // The body runs in the child, so a limit it sets or a signal it raises ends with the
        // child.
        const int code = body(report);
        // The report goes in one write; if fewer bytes go through, the child exits with 125
        // instead of the body's code, so a cut report is not taken as whole.
        const bool sent = ::write(channel[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        ::_exit(sent ? code : 125);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[4096];
    // Reading to end of file works only because the parent closed its copy of the write end above.
    // The child's copy closes when the child exits or is killed, so a child killed by a signal
    // sends an empty report.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = -1;
    // waitpid reaps the child, and its status tells a normal exit from death by a signal.
    if (child < 0 || ::waitpid(child, &status, 0) != child) return {-1, "no child"};
    return {status, report};
}

// A directory of its own for each test, removed afterwards.
class CliFiles : public ::testing::Test, protected test::TempFolder {};

// The seeded run most tests share. Tests compare the outputs of separate invocations with it byte
// for byte, so repeating these arguments must repeat the results.
const Args kRun = {"--seed", "11", "--simulations", "2000", "--new-bet", "2", "--on-balance", "250"};

TEST(CliCsv, ReadsBackAsTheHistogram) {
    // The JSON of the same run is the reference for every CSV cell.
    const auto json = RunCliJson(With(kRun, {"--exact", "--json"}));
    const auto csv = RunCli(With(kRun, {"--exact", "--csv", "-"}));
    ASSERT_EQ(csv.status, 0) << csv.err;
    const auto rows = ParseCsv(csv.out);
    // One header row and 39 bucket rows.
    ASSERT_EQ(rows.size(), 40u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"lower", "upper", "count", "percent", "exactPercent"}));
    for (int k = 0; k < 39; ++k) {
        SCOPED_TRACE(k);
        const auto& row = rows[k + 1];
        ASSERT_EQ(row.size(), 5u);
        // Buckets are $25 wide and start at $1: bucket k runs from k*25+1 to (k+1)*25. So bucket 1
        // runs from 26 to 50, and the last bucket, 38, starts at 951 with no upper bound.
        EXPECT_EQ(row[0], std::to_string(k * 25 + 1));
        EXPECT_EQ(row[1], k == 38 ? "" : std::to_string((k + 1) * 25));
        const int count = json["results"]["histogram"][k];
        EXPECT_EQ(row[2], std::to_string(count));
        // Percent is the bucket's share of the 2000 players; a count of 50, for example, gives
        // 2.5. EXPECT_EQ after strtod needs the CSV to print each value so that it parses back to
        // the same double.
        EXPECT_EQ(std::strtod(row[3].c_str(), nullptr), count * 100.0 / 2000);
        EXPECT_EQ(std::strtod(row[4].c_str(), nullptr), json["exact"]["histogramPercent"][k].get<double>());
    }

    // Without --exact, the exactPercent column is left out of the header and of every row.
    const auto plain = ParseCsv(RunCli(With(kRun, {"--csv", "-"})).out);
    EXPECT_EQ(plain[0], (std::vector<std::string>{"lower", "upper", "count", "percent"}));
    EXPECT_EQ(plain[39].size(), 4u);
}

TEST(CliCsv, LeavesSharesOfNoPlayersEmpty) {
    // With no players every count is 0 and the share has nothing to divide by, so the percent cell
    // is empty rather than 0.
    const auto rows = ParseCsv(RunCli({"--seed", "1", "--simulations", "0", "--csv", "-"}).out);
    ASSERT_EQ(rows.size(), 40u);
    EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "25", "0", ""}));
    const auto negative = ParseCsv(RunCli({"--seed", "1", "--simulations", "-4", "--csv", "-"}).out);
    EXPECT_EQ(negative[39], (std::vector<std::string>{"951", "", "0", "-0.0"}));
}

// The bars as drawn: heights by bucket, and the exact line's points.
struct Chart {
    // Heights of the bar rectangles in document order, one for each bucket.
    std::vector<double> bars;
    // Points of the exact polyline as (x, y) pairs in SVG user units.
    std::vector<std::pair<double, double>> line;
    // Contents of every text element, searched for the axis labels.
    std::vector<std::string> texts;
};

// Only start elements are read. The first one must be the svg root in the SVG namespace, and
// rectangles and polylines are picked by their class attribute.
Chart ParseSvg(const std::string& svg) {
    Chart chart;
    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    bool root = true;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (root) {
            EXPECT_EQ(xml.name().toString(), "svg");
            EXPECT_EQ(xml.namespaceUri().toString(), "http://www.w3.org/2000/svg");
            root = false;
        }
        const auto attributes = xml.attributes();
        const QString cls = attributes.value("class").toString();
        if (xml.name() == QLatin1String("rect") && cls == "bar") {
            chart.bars.push_back(attributes.value("height").toDouble());
        } else if (xml.name() == QLatin1String("polyline") && cls == "exact") {
            // Points are separated by single spaces, and each point holds its x and y split by a
            // comma.
            for (const QString& point : attributes.value("points").toString().split(' ')) {
                const QStringList xy = point.split(',');
                chart.line.emplace_back(xy[0].toDouble(), xy[1].toDouble());
            }
        } else if (xml.name() == QLatin1String("text")) {
            // readElementText moves the reader to the end of the element, so the loop resumes
            // after the label.
            chart.texts.push_back(xml.readElementText().toStdString());
        }
    }
    // A document that stops before its elements close also sets an error here.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return chart;
}

TEST(CliSvg, DrawsEveryBucketToScale) {
    const auto json = RunCliJson(With(kRun, {"--exact", "--json"}));
    const auto r = RunCli(With(kRun, {"--exact", "--svg", "-"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const Chart chart = ParseSvg(r.out);
    ASSERT_EQ(chart.bars.size(), 39u);
    // Heights are in proportion to the shares; the tallest bucket sets the scale.
    int tallest = 0;
    for (int k = 0; k < 39; ++k) {
        // The strict comparison keeps the first of equally tall buckets; any of them gives the
        // same scale.
        if (json["results"]["histogram"][k] > json["results"]["histogram"][tallest]) tallest = k;
    }
    // The scale is drawn units per player: the tallest bar's height divided by its count.
    const double scale = chart.bars[tallest] / json["results"]["histogram"][tallest].get<double>();
    for (int k = 0; k < 39; ++k) {
        SCOPED_TRACE(k);
        // Each bar must match its count times the scale to within about a hundredth of a unit.
        EXPECT_NEAR(chart.bars[k], json["results"]["histogram"][k].get<double>() * scale, 0.011);
    }
    // The exact line runs left to right over the bucket centres, at the same scale.
    ASSERT_EQ(chart.line.size(), 39u);
    // SVG y grows downward, so a point sits at the baseline minus its height, and the baseline is
    // recovered from the first point. A percent times 20 is players out of 2000: 2.5 % is 50
    // players, drawn 50 * scale high.
    const double baseline = chart.line[0].second + json["exact"]["histogramPercent"][0].get<double>() * 20 * scale;
    for (int k = 1; k < 39; ++k) {
        SCOPED_TRACE(k);
        // x must strictly increase from one bucket to the next.
        EXPECT_GT(chart.line[k].first, chart.line[k - 1].first);
        const double height = json["exact"]["histogramPercent"][k].get<double>() * 20 * scale;  // 2000 players
        EXPECT_NEAR(chart.line[k].second, baseline - height, 0.02);
    }
    // Axis labels in dollars and percent.
    const auto has = [&](const std::string& text) {
        return std::find(chart.texts.begin(), chart.texts.end(), text) != chart.texts.end();
    };
    // $1 and $26 are the lower bounds of the first two buckets, and $951+ marks the open last
    // bucket.
    EXPECT_TRUE(has("$1"));
    EXPECT_TRUE(has("$26"));
    EXPECT_TRUE(has("$951+"));
    EXPECT_TRUE(has("0%"));
    EXPECT_TRUE(has("Share of players (%)"));

    // Without --exact there is no line; without players, no bar stands out.
    EXPECT_TRUE(ParseSvg(RunCli(With(kRun, {"--svg", "-"})).out).line.empty());
    // With zero simulations all 39 bars are still drawn, each exactly 0 high.
    const Chart none = ParseSvg(RunCli({"--seed", "1", "--simulations", "0", "--svg", "-"}).out);
    EXPECT_EQ(none.bars, std::vector<double>(39, 0.0));
}

TEST_F(CliFiles, WritesBothFilesBesideTheResults) {
    const std::string csv = Path("histogram.csv");
    const std::string svg = Path("histogram.svg");
    const auto r = RunCli(With(kRun, {"--exact", "--csv", csv, "--svg", svg}));
    ASSERT_EQ(r.status, 0) << r.err;
    // Writing files leaves standard output exactly as the plain run prints it.
    EXPECT_EQ(r.out, RunCli(With(kRun, {"--exact"})).out);
    // Each file holds byte for byte what '-' sends to standard output.
    EXPECT_EQ(ReadFile(csv), RunCli(With(kRun, {"--exact", "--csv", "-"})).out);
    EXPECT_EQ(ReadFile(svg), RunCli(With(kRun, {"--exact", "--svg", "-"})).out);
    // Only the two outputs are in the folder: no temporary file is left beside them.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"histogram.csv", "histogram.svg"}));

    // A second run replaces the file and keeps its permissions.
    fs::permissions(csv, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(RunCli({"--seed", "1", "--simulations", "1", "--csv", csv}).status, 0);
    EXPECT_EQ(ParseCsv(ReadFile(csv))[0].size(), 4u);
    EXPECT_EQ(fs::status(csv).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(CliFiles, ReportsWhatCannotBeWrittenAndLeavesNoPieces) {
    fs::create_directory(Root() / "folder");
    std::ofstream(Path("kept.csv")) << "old";
    struct Case {
        const char* name;
        Args args;
        std::string line;
    };
    const std::string missing = Path("missing/out.csv");
    const std::string folder = Path("folder");
    // The name is one character over NAME_MAX, so the name itself is refused with ENAMETOOLONG.
    const std::string tooLong = Path(std::string(NAME_MAX + 1, 'x'));
    // The link points to itself, so following it fails with too many levels of symbolic links.
    fs::create_symlink("loop.csv", Root() / "loop.csv");
    const Case cases[] = {
        {"missing_directory", {"--csv", missing}, "--csv: cannot write '" + missing + "': No such file or directory"},
        {"directory", {"--svg", folder}, "--svg: cannot write '" + folder + "': Is a directory"},
        // The run's files are not touched when another cannot be written.
        {"second_fails",
         {"--csv", Path("kept.csv"), "--svg", missing},
         "--svg: cannot write '" + missing + "': No such file or directory"},
        // A device is written in place, and fails as it writes.
        {"device_full",
         {"--csv", Path("kept.csv"), "--svg", "/dev/full"},
         "--svg: cannot write '/dev/full': No space left on device"},
        {"name_too_long", {"--csv", tooLong}, "--csv: cannot write '" + tooLong + "': File name too long"},
        {"link_loop",
         {"--csv", Path("loop.csv")},
         "--csv: cannot write '" + Path("loop.csv") + "': Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(test::Refused(RunCli(With({"--seed", "1", "--simulations", "10"}, c.args)), kExitFailure, c.line));
        // After each case the folder holds only the three entries set up here, so a refused run
        // leaves no temporary file and no partial output. The second_fails and device_full cases
        // also show kept.csv untouched, even though its --csv could have been written.
        EXPECT_EQ(Entries(), (std::vector<std::string>{"folder", "kept.csv", "loop.csv"}));
        EXPECT_EQ(ReadFile(Path("kept.csv")), "old");
    }
}

TEST_F(CliFiles, WritesDevicesInPlace) {
    // /dev/null must still be a character device after the run: a device is written through, not
    // replaced by a regular file.
    ASSERT_EQ(RunCli({"--seed", "1", "--simulations", "10", "--csv", "/dev/null"}).status, 0);
    struct stat info {};
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST_F(CliFiles, TakesTheLongestNameTheFileSystemDoes) {
    // The name is exactly as long as the folder's file system allows, so no longer temporary name
    // could be made beside it.
    const std::string name(static_cast<std::size_t>(::pathconf(Root().c_str(), _PC_NAME_MAX)), 'x');
    // The first pass creates the file and the second replaces it; both must leave only that one
    // entry.
    for (const char* pass : {"new", "replaced"}) {
        SCOPED_TRACE(pass);
        const auto r = RunCli({"--seed", "1", "--simulations", "10", "--csv", Path(name)});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Entries(), std::vector<std::string>{name});
    }
}

// A link is not replaced by a file: the file it leads to is, in its own directory, so that a
// failure there leaves it whole.
TEST_F(CliFiles, ReplacesTheFileALinkLeadsTo) {
    // small/target.svg is reached through link.svg, and dangling.csv leads to small/new.csv, which
    // does not exist yet.
    fs::create_directory(Root() / "small");
    std::ofstream(Path("small/target.svg")) << "old";
    fs::create_symlink("small/target.svg", Root() / "link.svg");
    fs::create_symlink("small/new.csv", Root() / "dangling.csv");
    const Args run = {"--seed", "1", "--simulations", "10", "--svg", Path("link.svg")};

    const ChildEnd full = RunInChild([&](std::string& report) {
        // The limit is set in the child so the test process keeps writing freely. It is below the
        // SVG's size, so the write fails with EFBIG.
        const test::FileSizeLimit limit(100);
        const auto r = RunCli(run);
        report = r.err;
        return r.status;
    });
    ASSERT_TRUE(WIFEXITED(full.status));
    EXPECT_EQ(WEXITSTATUS(full.status), 1);
    // The error names the path as given, which is the link, not the target it leads to.
    EXPECT_EQ(full.report, "dravolin-cli: --svg: cannot write '" + Path("link.svg") + "': File too large\n");
    // The target keeps its content and the folder keeps its entries: nothing is replaced on
    // failure.
    EXPECT_EQ(ReadFile(Path("small/target.svg")), "old");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"dangling.csv", "link.svg", "small"}));

    // Writing through the dangling link creates the file it names, and both links stay links.
    ASSERT_EQ(RunCli(With(run, {"--csv", Path("dangling.csv")})).status, 0);
    EXPECT_TRUE(fs::is_symlink(Root() / "link.svg"));
    EXPECT_TRUE(fs::is_symlink(Root() / "dangling.csv"));
    EXPECT_EQ(ReadFile(Path("small/target.svg")), RunCli({"--seed", "1", "--simulations", "10", "--svg", "-"}).out);
    EXPECT_EQ(ReadFile(Path("small/new.csv")), RunCli({"--seed", "1", "--simulations", "10", "--csv", "-"}).out);
    std::vector<std::string> small;
    // small holds only the two targets, so no temporary file made beside them is left.
    for (const auto& entry : fs::directory_iterator(Root() / "small")) small.push_back(entry.path().filename());
    std::sort(small.begin(), small.end());
    EXPECT_EQ(small, (std::vector<std::string>{"new.csv", "target.svg"}));
}

TEST_F(CliFiles, RefusesAReadOnlyFileAsTheShellDoes) {
    // The file is read-only for everyone, so only a process that bypasses permissions may write
    // it.
    constexpr auto kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const std::string locked = Path("locked.csv");
    std::ofstream(locked) << "old";
    fs::permissions(locked, kReadOnly);
    const auto r = RunCli({"--seed", "1", "--simulations", "10", "--csv", locked});
    // Root bypasses file permissions, so the run succeeds; the test checks that and then skips the
    // rest.
    if (::geteuid() == 0) {
        // The file is replaced, and stays read-only.
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(ReadFile(locked), "old");
        // Replacing the file keeps its read-only mode.
        EXPECT_EQ(fs::status(locked).permissions(), kReadOnly);
        GTEST_SKIP() << "root may write a read-only file, as the shell's '>' lets it";
    }
    // For any other user the refusal is the system's EACCES text, and the file, its mode and the
    // folder stay as they were.
    EXPECT_TRUE(test::Refused(r, kExitFailure, "--csv: cannot write '" + locked + "': Permission denied"));
    EXPECT_EQ(ReadFile(locked), "old");
    EXPECT_EQ(fs::status(locked).permissions(), kReadOnly);
    EXPECT_EQ(Entries(), std::vector<std::string>{"locked.csv"});
}

TEST_F(CliFiles, RefusesTwoNamesOfOneFile) {
    // Each case below names one file twice: through ./, through sub/.., through a symbolic link,
    // through a dangling link, or through a hard link that shares old.csv's inode.
    fs::create_directory(Root() / "sub");
    std::ofstream(Path("old.csv")) << "old";
    fs::create_symlink("old.csv", Root() / "link.csv");
    // The link's target is resolved from the link's own folder, and sub exists, so sub/../new.csv
    // leads to new.csv beside the link.
    fs::create_symlink("sub/../new.csv", Root() / "dangling.csv");
    fs::create_hard_link(Root() / "old.csv", Root() / "hard.csv");
    struct Case {
        const char* name;
        std::string csv;
        std::string svg;
    };
    const Case cases[] = {
        {"dot_slash", Path("new.csv"), Path("./new.csv")},
        {"through_a_parent", Path("new.csv"), Path("sub/../new.csv")},
        {"existing", Path("old.csv"), Path("./old.csv")},
        {"symbolic_link", Path("old.csv"), Path("link.csv")},
        {"dangling_link", Path("dangling.csv"), Path("new.csv")},
        {"hard_link", Path("hard.csv"), Path("old.csv")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The duplicate is refused with the usage exit code and nothing is written, even when the
        // file does not exist yet.
        EXPECT_TRUE(test::Refused(RunCli({"--seed", "1", "--simulations", "10", "--csv", c.csv, "--svg", c.svg}),
                                  kExitUsage, "--csv and --svg name the same file"));
        EXPECT_EQ(Entries(), (std::vector<std::string>{"dangling.csv", "hard.csv", "link.csv", "old.csv", "sub"}));
        EXPECT_EQ(ReadFile(Path("old.csv")), "old");
    }
    // One name in two directories is two files.
    EXPECT_EQ(
        RunCli({"--seed", "1", "--simulations", "10", "--csv", Path("new.csv"), "--svg", Path("sub/new.csv")}).status,
        0);
}

// OutputFile on its own, with either kind of temporary file: the unnamed one and the named one
// of a file system without unnamed files.
class OutputFiles : public CliFiles {
protected:
    // Every OutputFiles test loops over both kinds, so each behaviour is checked with both the
    // unnamed and the named temporary file.
    static constexpr OutputFile::Temporary kTemporaries[] = {OutputFile::Temporary::Unnamed,
                                                             OutputFile::Temporary::Named};
};

TEST_F(OutputFiles, CreateNothingBeforeTheWrite) {
    for (const OutputFile::Temporary temporary : kTemporaries) {
        SCOPED_TRACE(static_cast<int>(temporary));
        std::ofstream(Path("out.csv")) << "old";
        // SIGINT's disposition is recorded before the OutputFile exists and compared after it is
        // destroyed.
        struct sigaction before {};
        ::sigaction(SIGINT, nullptr, &before);
        {
            OutputFile file(temporary);
            std::string error;
            ASSERT_TRUE(file.Open(Path("out.csv"), error)) << error;
            // A regular file is not written in place: the content goes to a temporary file until
            // Publish.
            EXPECT_FALSE(file.InPlace());
            EXPECT_EQ(Entries(), std::vector<std::string>{"out.csv"});  // while the run goes on
            ASSERT_TRUE(file.Write("new", error)) << error;
            // Until Publish, readers still see the old content.
            EXPECT_EQ(ReadFile(Path("out.csv")), "old");
            ASSERT_TRUE(file.Publish(error)) << error;
        }
        EXPECT_EQ(Entries(), std::vector<std::string>{"out.csv"});
        EXPECT_EQ(ReadFile(Path("out.csv")), "new");
        struct sigaction after {};
        ::sigaction(SIGINT, nullptr, &after);
        // Whatever SIGINT handling OutputFile sets up for its temporary file does not outlive the
        // object.
        EXPECT_EQ(after.sa_handler, before.sa_handler);
    }
}

TEST_F(OutputFiles, LeaveNothingWhenAWriteFails) {
    for (const OutputFile::Temporary temporary : kTemporaries) {
        SCOPED_TRACE(static_cast<int>(temporary));
        std::ofstream(Path("out.csv")) << "old";
        // Exit 1 means Open failed and exit 2 means Write failed; the report is the error text
        // that call filled in.
        const ChildEnd end = RunInChild([&](std::string& report) {
            const test::FileSizeLimit limit(100);
            OutputFile file(temporary);
            if (!file.Open(Path("out.csv"), report)) return 1;
            return file.Write(std::string(1000, 'x'), report) ? 0 : 2;
        });
        ASSERT_TRUE(WIFEXITED(end.status));
        EXPECT_EQ(WEXITSTATUS(end.status), 2);
        // The error is the bare system text; the CLI adds the option and the path itself, as the
        // earlier tests show.
        EXPECT_EQ(end.report, "File too large");
        // The file goes out of scope unpublished, and that must take its temporary file away.
        EXPECT_EQ(Entries(), std::vector<std::string>{"out.csv"});
        EXPECT_EQ(ReadFile(Path("out.csv")), "old");
    }
}

// A temporary file may have a name between Write() and Publish(): a signal that ends the
// process then takes it away.
TEST_F(OutputFiles, LeaveNothingWhenASignalEndsTheProcess) {
    for (const OutputFile::Temporary temporary : kTemporaries) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
            SCOPED_TRACE(::testing::Message() << static_cast<int>(temporary) << " " << strsignal(signal));
            std::ofstream(Path("out.csv")) << "old";
            const ChildEnd end = RunInChild([&](std::string& report) {
                ::signal(signal, SIG_DFL);  // as it is in a shell's foreground
                OutputFile file(temporary);
                if (!file.Open(Path("out.csv"), report) || !file.Write("new", report)) return 1;
                ::raise(signal);
                return 2;
            });
            // The child must die of the very signal raised, so any handler OutputFile installs
            // must end by letting the signal's default action end the process. A killed child
            // sends no report.
            EXPECT_TRUE(WIFSIGNALED(end.status)) << end.status << " " << end.report;
            EXPECT_EQ(WTERMSIG(end.status), signal);
            EXPECT_EQ(Entries(), std::vector<std::string>{"out.csv"});
            EXPECT_EQ(ReadFile(Path("out.csv")), "old");
        }
    }
}

// Standard output can carry only one of the CSV, the SVG and the JSON; a second claim on it names
// the first in its refusal.
TEST(CliExportUsage, StandardOutputCarriesOneThing) {
    struct Case {
        const char* name;
        Args args;
        const char* line;
    };
    const Case cases[] = {
        {"csv_and_svg", {"--csv", "-", "--svg", "-"}, "--svg -: standard output already carries --csv -"},
        {"csv_and_json", {"--json", "--csv", "-"}, "--csv -: standard output already carries the JSON results"},
        {"empty_name", {"--csv", ""}, "--csv: the file name is empty"},
        {"same_file", {"--csv", "out", "--svg", "out"}, "--csv and --svg name the same file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is refused with the usage exit code, and the exact line must appear.
        EXPECT_TRUE(test::Refused(RunCli(With({"--seed", "1", "--simulations", "10"}, c.args)), kExitUsage, c.line));
    }
}

}  // namespace
}  // namespace dravolin::cli
