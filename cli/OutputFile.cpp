#include "cli/OutputFile.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

namespace dravolin::cli {
namespace {

std::string Reason(int error) { return std::strerror(error); }

// Writes all of `content`, going on after partial writes and interruptions.
bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Where a name leads once symbolic links are followed: the directory that holds the entry,
// and the entry's name there.
struct Location {
    std::string directory;
    std::string name;
    bool throughDescriptor = false;  // into /proc, as /dev/stdout leads: an open file, no path
};

std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

constexpr int kMaxLinks = 40;  // the kernel's own limit on a chain of links

// Follows the links that the last part of `path` leads through; returns 0 or the errno.
int Locate(const std::string& path, Location& where) {
    std::string current = path;
    for (int links = 0;; ++links) {
        auto [directory, name] = SplitPath(current);
        // The links in /proc name open files, not paths: "pipe:[1234]", "/x (deleted)".
        struct statfs fileSystem {};
        if (::statfs(directory.c_str(), &fileSystem) == 0 && fileSystem.f_type == PROC_SUPER_MAGIC) {
            where.throughDescriptor = true;
            return 0;
        }
        struct stat entry {};
        if (::lstat(current.c_str(), &entry) != 0) {
            if (errno != ENOENT) return errno;
        } else if (S_ISLNK(entry.st_mode)) {
            if (links == kMaxLinks) return ELOOP;
            std::string target(PATH_MAX, '\0');
            const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
            if (length < 0) return errno;
            if (static_cast<std::size_t>(length) == target.size()) return ENAMETOOLONG;
            target.resize(static_cast<std::size_t>(length));
            current = !target.empty() && target.front() == '/' ? target : directory + '/' + target;
            continue;
        }
        where.directory = std::move(directory);
        where.name = std::move(name);
        return 0;
    }
}

// The signals whose default action ends the process and that may come while a temporary file
// has a name: from the user, from a closed pipe written in place, from a resource limit.
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGXCPU, SIGXFSZ};

// Temporary files that have a name, for the signal handler to remove. Changed only with the
// ending signals held back, so that the handler never sees an entry half written.
struct NamedTemporary {
    int directory = -1;
    char name[24] = {};
};
NamedTemporary g_named[8];
int g_namedCount = 0;
struct sigaction g_previousActions[std::size(kEndingSignals)];
bool g_handled[std::size(kEndingSignals)] = {};

void RemoveNamedAndEnd(int signal) {
    const int savedErrno = errno;
    for (const NamedTemporary& named : g_named) {
        if (named.directory >= 0) ::unlinkat(named.directory, named.name, 0);
    }
    // Delivered again once this handler returns, now with the action it had before.
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
        if (kEndingSignals[i] == signal) ::sigaction(signal, &g_previousActions[i], nullptr);
    }
    ::raise(signal);
    errno = savedErrno;
}

class EndingSignalsHeld {
public:
    EndingSignalsHeld() {
        sigset_t held;
        ::sigemptyset(&held);
        for (const int signal : kEndingSignals) ::sigaddset(&held, signal);
        ::pthread_sigmask(SIG_BLOCK, &held, &m_previous);
    }
    ~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t m_previous;
};

// With the ending signals held. A signal that is ignored stays ignored.
bool RememberNamed(int directory, const std::string& name) {
    for (NamedTemporary& named : g_named) {
        if (named.directory >= 0) continue;
        std::memcpy(named.name, name.c_str(), name.size() + 1);
        named.directory = directory;
        if (g_namedCount++ > 0) return true;
        struct sigaction handler {};
        handler.sa_handler = RemoveNamedAndEnd;
        ::sigemptyset(&handler.sa_mask);
        for (const int signal : kEndingSignals) ::sigaddset(&handler.sa_mask, signal);
        handler.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
            ::sigaction(kEndingSignals[i], nullptr, &g_previousActions[i]);
            g_handled[i] = g_previousActions[i].sa_handler != SIG_IGN;
            if (g_handled[i]) ::sigaction(kEndingSignals[i], &handler, nullptr);
        }
        return true;
    }
    return false;
}

// With the ending signals held.
void ForgetNamed(int directory, const std::string& name) {
    for (NamedTemporary& named : g_named) {
        if (named.directory != directory || name != named.name) continue;
        named.directory = -1;
        if (--g_namedCount > 0) return;
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
            if (g_handled[i]) ::sigaction(kEndingSignals[i], &g_previousActions[i], nullptr);
        }
        return;
    }
}

// Short, so that it fits beside a target whose name is as long as the file system allows.
std::string TemporaryName() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        bits = static_cast<std::uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15u ^ static_cast<std::uint64_t>(::getpid());
    }
    std::string name = ".dravolin-";
    for (int i = 0; i < 8; ++i, bits /= std::size(kLetters) - 1) name += kLetters[bits % (std::size(kLetters) - 1)];
    return name;
}

constexpr int kNameAttempts = 100;

// Gives the temporary file a name with `create(name)`, which returns 0, EEXIST to try another
// name, or the errno of a failure.
template <typename Create>
int NameTemporary(int directory, std::string& temporary, Create create) {
    const EndingSignalsHeld held;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = TemporaryName();
        const int failure = create(name.c_str());
        if (failure == EEXIST) continue;
        if (failure != 0) return failure;
        if (!RememberNamed(directory, name)) {
            ::unlinkat(directory, name.c_str(), 0);
            return EMFILE;
        }
        temporary = std::move(name);
        return 0;
    }
    return EEXIST;
}

// A file system without unnamed files, or a system without /proc to link one in through.
constexpr int kNoUnnamedFile = -1;

}  // namespace

OutputFile::~OutputFile() {
    Discard();
    if (m_directory >= 0) ::close(m_directory);
}

void OutputFile::Discard() {
    if (m_temporary.empty()) return;
    const EndingSignalsHeld held;
    ::unlinkat(m_directory, m_temporary.c_str(), 0);
    ForgetNamed(m_directory, m_temporary);
    m_temporary.clear();
}

bool OutputFile::Open(const std::string& path, std::string& error) {
    m_path = path;
    const auto fail = [&](int code) {
        error = Reason(code);
        return false;
    };
    struct stat target {};
    const bool exists = ::stat(path.c_str(), &target) == 0;
    if (!exists && errno != ENOENT) return fail(errno);
    if (exists && S_ISDIR(target.st_mode)) return fail(EISDIR);
    Location where;
    if (const int failure = Locate(path, where); failure != 0) return fail(failure);

    if ((exists && !S_ISREG(target.st_mode)) || where.throughDescriptor) {
        if (!exists) return fail(ENOENT);
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return fail(errno);
        m_inPlace = true;
        return true;
    }
    if (where.name.empty()) return fail(EISDIR);
    m_directory = ::open(where.directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_directory < 0) return fail(errno);
    m_name = where.name;

    // Only what the shell's ">" could write is replaced: not a file that is read-only to this
    // user (root may write it), and not another user's file in a sticky directory like /tmp.
    struct stat existing {};
    if (::fstatat(m_directory, m_name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (::faccessat(m_directory, m_name.c_str(), W_OK, AT_EACCESS) != 0) return fail(errno);
        struct stat directory {};
        const uid_t user = ::geteuid();
        if (user != 0 && existing.st_uid != user && ::fstat(m_directory, &directory) == 0 &&
            (directory.st_mode & S_ISVTX) != 0 && directory.st_uid != user) {
            return fail(EPERM);
        }
    }
    if (::faccessat(m_directory, ".", W_OK | X_OK, AT_EACCESS) != 0) return fail(errno);
    return true;
}

int OutputFile::Fill(int fd, std::string_view content) const {
    if (!WriteAll(fd, content)) return errno;
    // A replaced file keeps its permissions, and its owner and group as far as this user may
    // give them; a new file got what open(2) gives, the umask or a default ACL applied.
    struct stat existing {};
    if (::fstatat(m_directory, m_name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0) return 0;
    if (::fchown(fd, existing.st_uid, existing.st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) != 0) {
        // Another user's file, written by a user outside its group: the new file is ours.
    }
    if (::fchmod(fd, existing.st_mode & 07777) != 0) return errno;
    return 0;
}

int OutputFile::WriteUnnamed(std::string_view content) {
    const int fd = ::openat(m_directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? kNoUnnamedFile : errno;
    int failure = Fill(fd, content);
    if (failure == 0) {
        // Linking a descriptor itself needs a privilege; its path in /proc does not.
        const std::string source = "/proc/self/fd/" + std::to_string(fd);
        failure = NameTemporary(m_directory, m_temporary, [&](const char* name) {
            if (::linkat(AT_FDCWD, source.c_str(), m_directory, name, AT_SYMLINK_FOLLOW) == 0) return 0;
            if (errno != ENOENT) return errno;
            if (::linkat(fd, "", m_directory, name, AT_EMPTY_PATH) == 0) return 0;
            return errno == ENOENT || errno == EPERM ? kNoUnnamedFile : errno;
        });
    }
    if (::close(fd) != 0 && failure == 0) failure = errno;
    return failure;
}

int OutputFile::WriteNamed(std::string_view content) {
    int fd = -1;
    const int failure = NameTemporary(m_directory, m_temporary, [&](const char* name) {
        fd = ::openat(m_directory, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return fd >= 0 ? 0 : errno;
    });
    if (failure != 0) {
        if (fd >= 0) ::close(fd);
        return failure;
    }
    int written = Fill(fd, content);
    if (::close(fd) != 0 && written == 0) written = errno;
    return written;
}

bool OutputFile::Write(std::string_view content, std::string& error) {
    if (m_inPlace) {
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) {
            error = Reason(errno);
            return false;
        }
        const bool written = WriteAll(fd, content);
        const int writeError = errno;
        if (::close(fd) != 0 || !written) {
            error = Reason(written ? errno : writeError);
            return false;
        }
        return true;
    }
    int failure = m_temporaryKind == Temporary::Unnamed ? WriteUnnamed(content) : kNoUnnamedFile;
    if (failure == kNoUnnamedFile) failure = WriteNamed(content);
    if (failure != 0) {
        error = Reason(failure);
        Discard();
        return false;
    }
    return true;
}

bool OutputFile::Publish(std::string& error) {
    if (m_inPlace) return true;
    const EndingSignalsHeld held;
    if (::renameat(m_directory, m_temporary.c_str(), m_directory, m_name.c_str()) != 0) {
        error = Reason(errno);
        Discard();
        return false;
    }
    ForgetNamed(m_directory, m_temporary);
    m_temporary.clear();
    return true;
}

namespace {

// What a name leads to: a file by its device and inode, or a missing one by its directory's
// device and inode and its name there.
struct Identity {
    bool exists;
    dev_t device;
    ino_t inode;
    std::string name;
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> Identify(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return Identity{true, info.st_dev, info.st_ino, {}};
    Location where;
    if (errno != ENOENT || Locate(path, where) != 0 || where.throughDescriptor) return std::nullopt;
    if (::stat(where.directory.c_str(), &info) != 0) return std::nullopt;
    return Identity{false, info.st_dev, info.st_ino, where.name};
}

}  // namespace

bool NamesStandardOutput(const std::string& path) {
    struct stat output {};
    const std::optional<Identity> named = Identify(path);
    return named && named->exists && ::fstat(STDOUT_FILENO, &output) == 0 && named->device == output.st_dev &&
           named->inode == output.st_ino;
}

bool NameSameFile(const std::string& first, const std::string& second) {
    const std::optional<Identity> a = Identify(first);
    const std::optional<Identity> b = Identify(second);
    return a && b && *a == *b;
}

}  // namespace dravolin::cli
