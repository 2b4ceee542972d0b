#include "CliSupport.h"

#include "cli/Cli.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace dravolin::test {

Args With(Args args, const Args& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

CliResult RunCli(std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::Run(std::move(args), out, err);
    return {status, out.str(), err.str()};
}

nlohmann::ordered_json RunCliJson(const Args& args) {
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.status, cli::kExitOk) << r.err;
    return r.status == cli::kExitOk ? nlohmann::ordered_json::parse(r.out) : nlohmann::ordered_json();
}

sim::SimResults ResultsOf(const nlohmann::ordered_json& results) {
    sim::SimResults r;
    r.averageWin = results.at("averageWin");
    r.winProbability = results.at("winProbability");
    r.inRangePercent = results.at("inRangePercent");
    r.newBetPercent = results.at("newBetPercent");
    r.rounds = results.at("rounds");
    r.lostPercent = results.at("lostPercent");
    EXPECT_EQ(results.at("histogram").size(), r.histogram.size());
    r.histogram = results.at("histogram");
    return r;
}

std::vector<std::string> KeysOf(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

::testing::AssertionResult Refused(const CliResult& result, int status, const std::string& line) {
    const std::string err = "dravolin-cli: " + line + "\n";
    if (result.status == status && result.out.empty() && result.err == err) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "status " << result.status << " (expected " << status
                                         << ")\nout: " << ::testing::PrintToString(result.out)
                                         << "\nerr: " << ::testing::PrintToString(result.err)
                                         << "\nexpected err: " << ::testing::PrintToString(err);
}

int RunPrintedCommand(const std::string& command) {
    const std::string name = "dravolin-cli";
    if (!command.starts_with(name)) return -1;
    const std::string line = std::string("'") + DRAVOLIN_CLI_BINARY + "'" + command.substr(name.size()) + " >/dev/null";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

CliResult RunCliProcess(const std::vector<std::string>& args, const ProcessOptions& options) {
    const TempFolder scratch;
    const std::string outPath = options.stdoutPath.empty() ? scratch.Path("out") : options.stdoutPath;
    const std::string errPath = scratch.Path("err");
    std::vector<std::string> argv = {DRAVOLIN_CLI_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);

    int input[2] = {-1, -1};
    if (options.stdinText && ::pipe(input) != 0) return {126, "", "pipe failed"};
    const pid_t child = ::fork();
    if (child == 0) {
        if (options.stdinText) {
            ::dup2(input[0], 0);
            ::close(input[0]);
            ::close(input[1]);
        }
        if (!options.directory.empty() && ::chdir(options.directory.c_str()) != 0) ::_exit(126);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0) ::_exit(126);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (options.closeStdout) ::close(1);
        ::execv(pointers[0], pointers.data());
        ::_exit(127);
    }
    if (options.stdinText) {
        ::close(input[0]);
        // Small texts only: the pipe holds them whole, so the write never waits on the reader.
        const ssize_t written = ::write(input[1], options.stdinText->data(), options.stdinText->size());
        ::close(input[1]);
        if (written != static_cast<ssize_t>(options.stdinText->size())) ADD_FAILURE() << "short write to the pipe";
    }
    if (options.signal != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(options.signalAfterMs));
        ::kill(child, options.signal);
    }
    int wait = 0;
    // A process that a signal should have stopped, but did not, is ended after a minute.
    for (int tenths = 0; ::waitpid(child, &wait, WNOHANG) == 0; ++tenths) {
        if (tenths == 600) ::kill(child, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait),
            options.stdoutPath.empty() ? ReadFile(outPath) : "", ReadFile(errPath)};
}

}  // namespace dravolin::test
