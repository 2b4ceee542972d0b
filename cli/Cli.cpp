#include "cli/Cli.h"

#include "cli/Commands.h"
#include "cli/Errors.h"
#include "cli/Signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>

namespace dravolin::cli {
namespace {

int RunCommand(std::vector<std::string> args, std::ostream& out, std::ostream& err, const Environment& environment) {
    if (!args.empty() && args.front() == "plan") {
        args.erase(args.begin());
        return RunPlanner(args, out, err, environment);
    }
    if (!args.empty() && args.front() == "compare") {
        args.erase(args.begin());
        return RunCompare(args, out, err, environment);
    }
    if (!args.empty() && args.front() == "games") {
        args.erase(args.begin());
        return RunGames(args, out, err, environment);
    }
    return RunSimulation(args, out, err, environment);
}

int Dispatch(std::vector<std::string> args, std::ostream& out, std::ostream& err, const Environment& environment) {
    try {
        return RunCommand(std::move(args), out, err, environment);
    } catch (const Stopped& stopped) {
        // A game's solve, stopped while the options were read: nothing else has begun.
        PrintError(err, "stopped; nothing was written");
        return StoppedStatus(stopped.signal);
    }
}

// Standard output through write(2), keeping the system's reason for a failed write.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : m_fd(fd) { setp(m_buffer, m_buffer + sizeof m_buffer); }

    int Error() const { return m_error; }

protected:
    int_type overflow(int_type c) override {
        if (sync() != 0) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override {
        const char* from = pbase();
        while (from < pptr()) {
            const ssize_t written = ::write(m_fd, from, static_cast<std::size_t>(pptr() - from));
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                m_error = written < 0 ? errno : EIO;
                setp(m_buffer, m_buffer + sizeof m_buffer);
                return -1;
            }
            from += written;
        }
        setp(m_buffer, m_buffer + sizeof m_buffer);
        return 0;
    }

private:
    int m_fd;
    int m_error = 0;
    char m_buffer[1 << 16];
};

// Holds a closed descriptor 0, 1 or 2 with one that fails as the closed one would, so that no
// file opened later takes its number and receives what was meant for it.
void HoldClosedStandardDescriptors() {
    for (const int fd : {0, 1, 2}) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // Opened for reading only: a write fails with EBADF, as on the closed descriptor.
        const int held = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

}  // namespace

int Run(std::vector<std::string> args, std::ostream& out, std::ostream& err) {
    return Dispatch(std::move(args), out, err, Environment{});
}

int RunProcess(std::vector<std::string> args) {
    HoldClosedStandardDescriptors();
    DescriptorBuffer buffer(STDOUT_FILENO);
    std::ostream out(&buffer);
    Environment environment;
    environment.terminal = ::isatty(STDERR_FILENO) == 1;
    environment.catchSignals = true;
    environment.outputError = [&buffer] {
        return buffer.Error() != 0 ? std::string(std::strerror(buffer.Error())) : "";
    };
    const int status = Dispatch(std::move(args), out, std::cerr, environment);
    // What the commands leave unflushed, such as --help, goes out here.
    if (buffer.pubsync() != 0 && status == kExitOk) {
        PrintError(std::cerr, "standard output: " + environment.outputError());
        return kExitFailure;
    }
    return status;
}

}  // namespace dravolin::cli
