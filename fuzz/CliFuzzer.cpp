// dravolin-cli in-process on argument vectors cut from the input. What it must keep to:
// - the exit status is 0, 1 or 2, and nothing crashes or is undefined;
// - on 0, standard output holds something, and standard error nothing but whole warning
//   lines "dravolin-cli: warning: …";
// - on 1 or 2, standard output is empty and standard error holds exactly one line
//   "dravolin-cli: …"; after a usage error the option parser found (2), the line
//   "Run with --help for more information." follows it, or for the plan command, whose
//   help is its own, "dravolin-cli: plan: …" and "Run with plan --help for more information."
//   (games and compare alike).
// A failed write to standard output is such an error: exit 1 and one line that says so.
// The input's first byte picks whether standard output fails (bit 0); the rest, cut at NUL
// bytes, are the arguments. Each run works in a private temporary folder, and arguments with
// a "/" are skipped, so files are written there only.

#include "FuzzSupport.h"

#include "cli/Cli.h"
#include "exact/ExactModel.h"
#include "plan/PlanList.h"
#include "sim/Clock.h"
#include "sim/RunRules.h"
#include "sim/TermsCheck.h"
#include "text/FieldText.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

using dravolin::fuzz::Fail;
using dravolin::sim::SimParams;
namespace field_text = dravolin::field_text;
namespace exact = dravolin::exact;
namespace sim = dravolin::sim;

using Args = std::vector<std::string>;

// Rounds one input may play in all: a run of a few milliseconds.
constexpr std::uint64_t kRoundBudget = 100'000;
// Rounds one player may play with --exact: each costs a pass over the balances.
constexpr std::uint64_t kExactRoundBudget = 1'000;
// Plans one search may evaluate, each an exact answer within the budget above.
constexpr std::uint64_t kPlanBudget = 6;

// The time a run without --seed takes its seed from.
constexpr std::int64_t kClockSeconds = 1'700'000'000;

constexpr std::string_view kErrorStart = "dravolin-cli: ";
constexpr std::string_view kWarningStart = "dravolin-cli: warning: ";
constexpr std::string_view kUsageHint = "Run with --help for more information.";

std::string folder;       // the private temporary folder the runs write in
int home = -1;            // the working directory between runs
std::uint64_t drawn = 0;  // random words handed out during this input

// What a command line asks the tool to play.
struct Inputs {
    SimParams params = sim::kDialogDefaults;
    sim::OfferTerms terms = sim::kNoTerms;
};

// dravolin-cli's field options: a run starts only when every text reads, and some of them
// decide how much it plays.
enum class Kind { Signed, Unsigned, Number };
struct Field {
    std::string_view name;
    Kind kind;
    void (*store)(Inputs&, double);
};
const Field kFields[] = {
    {"--bet", Kind::Unsigned, [](Inputs& in, double v) { in.params.bet = static_cast<std::uint32_t>(v); }},
    {"--histogram-gap", Kind::Unsigned, [](Inputs&, double) {}},
    {"--new-bet", Kind::Signed, [](Inputs& in, double v) { in.params.newBet = static_cast<std::int32_t>(v); }},
    {"--on-balance", Kind::Signed,
     [](Inputs& in, double v) { in.params.newBetBalance = static_cast<std::int32_t>(v); }},
    {"--house-edge", Kind::Number, [](Inputs& in, double v) { in.params.houseEdge = v; }},
    {"--bonus", Kind::Unsigned, [](Inputs& in, double v) { in.params.bonus = static_cast<std::uint32_t>(v); }},
    {"--deposit", Kind::Unsigned, [](Inputs& in, double v) { in.params.deposit = static_cast<std::uint32_t>(v); }},
    {"--wr", Kind::Unsigned, [](Inputs& in, double v) { in.params.wagerMultiple = static_cast<std::uint32_t>(v); }},
    {"--range-start", Kind::Unsigned, [](Inputs&, double) {}},
    {"--range-end", Kind::Unsigned, [](Inputs&, double) {}},
    {"--simulations", Kind::Signed,
     [](Inputs& in, double v) { in.params.simulationCount = static_cast<std::int32_t>(v); }},
    {"--contribution", Kind::Unsigned,
     [](Inputs& in, double v) { in.terms.contributionPercent = static_cast<std::uint32_t>(v); }},
    {"--max-cashout", Kind::Unsigned, [](Inputs&, double) {}},
    {"--max-bet", Kind::Unsigned, [](Inputs&, double) {}},
};

std::optional<double> Read(Kind kind, std::string_view text) {
    switch (kind) {
    case Kind::Signed: return field_text::ReadSigned(text);
    case Kind::Unsigned: return field_text::ReadUnsigned(text);
    case Kind::Number: return field_text::ReadNumber(text);
    }
    return std::nullopt;
}

// The parameters a run of `args` uses, wager options aside; nullopt when a field text does
// not read, which stops the tool before any run. Field options are taken as dravolin-cli
// takes them: "--name=text" or "--name text", the last one wins, "--" ends them.
std::optional<Inputs> PlannedInputs(const Args& args) {
    std::map<const Field*, std::string_view> texts;
    for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        const std::size_t eq = args[i].find('=');
        const std::string_view name = std::string_view(args[i]).substr(0, eq);
        const auto field =
            std::find_if(std::begin(kFields), std::end(kFields), [&](const Field& f) { return f.name == name; });
        if (field == std::end(kFields)) continue;
        if (eq != std::string::npos) {
            texts[field] = std::string_view(args[i]).substr(eq + 1);
        } else if (i + 1 < args.size()) {
            texts[field] = args[++i];
        }
    }
    Inputs inputs;
    for (const auto& [field, text] : texts) {
        const std::optional<double> value = Read(field->kind, text);
        if (!value) return std::nullopt;
        field->store(inputs, *value);
    }
    return inputs;
}

struct Work {
    std::uint64_t perPlayer = 1;  // the most rounds one player plays; one even when he plays none
    std::int32_t players = 0;
    bool exactTooLong = false;  // --exact would take far longer than the budget
};

// What a run of `args` would take, over every setting of the wager options, whatever they
// read as; nullopt when a field text does not read, which stops the tool before any run.
std::optional<Work> PlannedWork(const Args& args) {
    std::optional<Inputs> inputs = PlannedInputs(args);
    if (!inputs) return std::nullopt;
    SimParams* p = &inputs->params;
    const sim::OfferTerms& terms = inputs->terms;
    const bool exact = std::any_of(args.begin(), args.end(),
                                   [](const std::string& a) { return a.find("exact") != std::string::npos; });
    Work work;
    work.players = p->simulationCount;
    for (const int onDeposit : {0, 1}) {
        for (const int onBonus : {0, 1}) {
            p->wagerOnDeposit = onDeposit;
            p->wagerOnBonus = onBonus;
            // Refused terms stop the tool before the run.
            if (sim::CheckTerms({*p, terms})) continue;
            sim::SimResults r;
            sim::PrepareRun({*p, terms}, r);
            const std::uint64_t rounds = dravolin::fuzz::PlayerRoundBound(*p, r.rounds, p->bet);
            work.perPlayer = std::max(work.perPlayer, rounds);
            // A refused --exact stops the tool before the run.
            if (exact && rounds > kExactRoundBudget && !exact::CheckExact({*p, terms})) work.exactTooLong = true;
        }
    }
    return work;
}

bool WithinBudget(const Work& work) {
    return !work.exactTooLong && work.perPlayer * static_cast<std::uint64_t>(std::max(work.players, 0)) <= kRoundBudget;
}

// Keeps the run within the budget by lowering --simulations, given last among the field
// options; false when that cannot.
bool KeepWithinBudget(Args& args) {
    std::optional<Work> work = PlannedWork(args);
    if (!work || WithinBudget(*work)) return true;
    if (work->exactTooLong) return false;
    args.insert(std::find(args.begin(), args.end(), "--"),
                "--simulations=" + std::to_string(kRoundBudget / work->perPlayer));
    work = PlannedWork(args);
    return !work || WithinBudget(*work);
}

// The last text of a plan list option, as the tool takes it.
std::optional<std::string> ListText(const Args& args, std::string_view name) {
    std::optional<std::string> text;
    for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        if (args[i] == name && i + 1 < args.size())
            text = args[++i];
        else if (args[i].starts_with(std::string(name) + "="))
            text = args[i].substr(name.size() + 1);
    }
    return text;
}

// Whether a search on `args` (after "plan") stays small: few plans, each a short exact answer.
bool SearchWithinBudget(const Args& args) {
    std::optional<Inputs> inputs = PlannedInputs(args);
    if (!inputs) return true;  // refused before any search
    std::uint64_t plans = 1;
    std::int32_t smallest[2] = {1, 1};  // of the bets and of the new bets
    const char* lists[] = {"--bets", "--new-bets", "--on-balances"};
    std::uint64_t counts[3] = {0, 0, 0};
    for (int l = 0; l < 3; ++l) {
        const std::optional<std::string> text = ListText(args, lists[l]);
        if (!text) continue;
        const auto values = dravolin::plan::ParsePlanList(*text);
        if (!std::holds_alternative<std::vector<std::int32_t>>(values)) return true;  // refused
        const auto& list = std::get<std::vector<std::int32_t>>(values);
        counts[l] = list.size();
        if (l < 2 && !list.empty()) smallest[l] = list.front();
    }
    plans = counts[0] * (1 + counts[1] * counts[2]);
    if (plans > kPlanBudget) return false;
    // The wagering at the smallest bet, and after a switch to the smallest new bet.
    SimParams& p = inputs->params;
    p.wagerOnDeposit = p.wagerOnBonus = 1;
    p.bet = 1;
    if (sim::CheckTerms({p, inputs->terms})) return true;
    const std::uint64_t dollars = sim::WageringRounds({p, inputs->terms});
    return dollars / static_cast<std::uint64_t>(smallest[0]) + dollars / static_cast<std::uint64_t>(smallest[1]) <=
           kExactRoundBudget;
}

// File names without a slash stay in the private folder.
bool StaysInFolder(const Args& args) {
    return std::none_of(args.begin(), args.end(),
                        [](const std::string& a) { return a.find('/') != std::string::npos; });
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

// Standard output that refuses every character.
class FailingBuffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

void RemoveWrittenFiles() {
    DIR* dir = opendir(".");
    if (dir == nullptr) Fail("cannot list the temporary folder " + folder);
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    closedir(dir);
    for (const std::string& name : names) unlink(name.c_str());
}

std::string Describe(const Args& args, int status, const std::string& out, const std::string& err) {
    std::string text = "args:";
    for (const std::string& a : args) text += " [" + a + "]";
    return text + "\nstatus " + std::to_string(status) + "\nout: " + out.substr(0, 300) + "\nerr: " + err;
}

}  // namespace

// The tool names its temporary files from getrandom. Compared names reach the fuzzer's table of
// compared strings and so its mutations: random, they would keep a seeded session from
// repeating itself. Here every input draws the same bytes (splitmix64 of a count).
extern "C" ssize_t getrandom(void* buffer, std::size_t length, unsigned int) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (std::size_t i = 0; i < length; i += 8) {
        std::uint64_t word = (++drawn) * 0x9E3779B97F4A7C15u;
        word = (word ^ (word >> 30)) * 0xBF58476D1CE4E5B9u;
        word = (word ^ (word >> 27)) * 0x94D049BB133111EBu;
        word ^= word >> 31;
        std::memcpy(bytes + i, &word, std::min<std::size_t>(8, length - i));
    }
    return static_cast<ssize_t>(length);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char name[] = "/tmp/dravolin-cli-fuzz-XXXXXX";
    home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (home < 0 || mkdtemp(name) == nullptr) {
        std::perror("cannot make a private temporary folder");
        std::exit(1);
    }
    folder = name;
    std::atexit([] { rmdir(folder.c_str()); });
    // A run without --seed is seeded from the clock: stopped, an input plays the same run
    // whenever it is replayed, and a seeded fuzzing session repeats itself.
    sim::SetClock([] { return std::int64_t{kClockSeconds}; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return -1;
    drawn = 0;
    const bool stdoutFails = (data[0] & 1) != 0;
    Args args;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (std::size_t pos = 0; pos <= rest.size();) {
        const std::size_t end = std::min(rest.find('\0', pos), rest.size());
        args.emplace_back(rest.substr(pos, end - pos));
        pos = end + 1;
    }
    if (rest.empty()) args.clear();
    if (!StaysInFolder(args)) return -1;
    const bool plan = !args.empty() && args.front() == "plan";
    if (plan) {
        if (!SearchWithinBudget(Args(args.begin() + 1, args.end()))) return -1;
        // One search thread, whatever the input asks: threads bump the coverage counters in a
        // race, and a seeded session would not repeat itself.
        args.insert(std::find(args.begin(), args.end(), "--"), "--threads=1");
    } else if (!KeepWithinBudget(args)) {
        return -1;
    }

    FailingBuffer failing;
    std::ostringstream captured;
    std::ostream failingOut(&failing);
    std::ostream& out = stdoutFails ? failingOut : captured;
    std::ostringstream errStream;
    // Only the run itself is in the private folder: libFuzzer's own paths stay as given.
    if (chdir(folder.c_str()) != 0) Fail("cannot enter " + folder);
    const int status = dravolin::cli::Run(args, out, errStream);
    RemoveWrittenFiles();
    if (fchdir(home) != 0) Fail("cannot go back from " + folder);

    const std::string outText = captured.str();
    const std::string err = errStream.str();
    const auto fail = [&](const char* what) { Fail(what + ("\n" + Describe(args, status, outText, err))); };
    const std::vector<std::string_view> lines = Lines(err);
    const bool endsLine = err.empty() || err.back() == '\n';

    if (status < 0 || status > 2) fail("exit status other than 0, 1, 2");
    if (status == 0) {
        if (stdoutFails) fail("success though standard output failed");
        if (!stdoutFails && outText.empty()) fail("success with nothing on standard output");
        if (!endsLine) fail("standard error ends inside a line");
        for (std::string_view line : lines) {
            if (!line.starts_with(kWarningStart)) fail("success with an error line");
        }
        return 0;
    }
    if (!outText.empty()) fail("an error exit with something on standard output");
    if (!err.starts_with(kErrorStart) || !endsLine) fail("the error is not whole lines from dravolin-cli");
    if (err.starts_with(kWarningStart)) fail("an error exit with a warning before the error");
    // A command's usage errors name the command and point to its own help.
    const bool command = !args.empty() && (plan || args.front() == "games" || args.front() == "compare");
    const std::string usageStart = command ? std::string(kErrorStart) + args.front() + ": " : std::string(kErrorStart);
    const std::string usageHint =
        command ? "Run with " + args.front() + " --help for more information." : std::string(kUsageHint);
    const bool hinted = lines.size() == 2 && status == 2 && lines[0].starts_with(usageStart) && lines[1] == usageHint;
    if (lines.size() != 1 && !hinted) fail("an error exit without exactly one error line");
    return 0;
}
