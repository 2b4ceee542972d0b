#include "cli/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace dravolin::cli {
namespace {

std::string reason(int error) { return std::strerror(error); }

// Writes all of `content`, going on after partial writes and interruptions.
bool writeAll(int fd, std::string_view content) {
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

// The mode a new file gets from open(2): 0666 less the process's umask.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

OutputFile::~OutputFile() { discard(); }

void OutputFile::discard() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

bool OutputFile::open(const std::string& path, std::string& error) {
    m_path = path;
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && !S_ISREG(link.st_mode)) {
        struct stat target {};
        if (::stat(path.c_str(), &target) != 0) {
            error = reason(errno);
            return false;
        }
        if (S_ISDIR(target.st_mode)) {
            error = reason(EISDIR);
            return false;
        }
        if (::access(path.c_str(), W_OK) != 0) {
            error = reason(errno);
            return false;
        }
        m_inPlace = true;
        return true;
    }

    std::vector<char> name(path.begin(), path.end());
    for (const char c : std::string_view(".XXXXXX")) name.push_back(c);
    name.push_back('\0');
    m_fd = ::mkstemp(name.data());
    if (m_fd < 0) {
        error = reason(errno);
        return false;
    }
    m_temporary = name.data();
    // An existing file keeps its permissions; a new one gets what open(2) would give it.
    struct stat existing {};
    const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? existing.st_mode & 07777 : newFileMode();
    if (::fchmod(m_fd, mode) != 0) {
        error = reason(errno);
        discard();
        return false;
    }
    return true;
}

bool OutputFile::write(std::string_view content, std::string& error) {
    if (m_inPlace) {
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) {
            error = reason(errno);
            return false;
        }
        const bool written = writeAll(fd, content);
        const int writeError = errno;
        if (::close(fd) != 0 || !written) {
            error = reason(written ? errno : writeError);
            return false;
        }
        return true;
    }
    const bool written = writeAll(m_fd, content);
    const int writeError = errno;
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (!written || closed != 0) {
        error = reason(written ? errno : writeError);
        discard();
        return false;
    }
    return true;
}

bool OutputFile::publish(std::string& error) {
    if (m_inPlace) return true;
    if (::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
        error = reason(errno);
        discard();
        return false;
    }
    m_temporary.clear();
    return true;
}

}  // namespace dravolin::cli
