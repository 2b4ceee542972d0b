#pragma once

#include <string>
#include <string_view>

namespace dravolin::cli {

// A file that is replaced whole or not at all: its content goes to a temporary file in the
// target's directory, renamed over the target by Publish(). A symbolic link is followed and
// the file it leads to is replaced, in its own directory. Targets that are not regular files
// (devices, pipes, a descriptor's link such as /dev/stdout) are written in place instead, so
// that /dev/null stays a device.
//
// Nothing is created before Write(). The temporary file has no name while it is written,
// where the file system allows; a named one is removed when SIGHUP, SIGINT, SIGQUIT, SIGPIPE,
// SIGTERM, SIGXCPU or SIGXFSZ ends the process before Publish().
class OutputFile {
public:
    // Named: skip the unnamed temporary file, as on a file system that has none.
    enum class Temporary { Unnamed, Named };

    OutputFile() = default;
    explicit OutputFile(Temporary temporary) : m_temporaryKind(temporary) {}
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();  // removes a temporary file never published

    // Checks, creating nothing, that `path` can be written as the shell's ">" would write it;
    // on failure returns false and sets `error` to the system's reason.
    bool Open(const std::string& path, std::string& error);

    // Whether Write() goes straight to the target rather than to a temporary file.
    bool InPlace() const { return m_inPlace; }

    // Writes `content`: to the temporary file, or straight to a target written in place.
    bool Write(std::string_view content, std::string& error);

    // Puts the written temporary file in place of the target.
    bool Publish(std::string& error);

private:
    int WriteUnnamed(std::string_view content);
    int WriteNamed(std::string_view content);
    int Fill(int fd, std::string_view content) const;
    void Discard();

    Temporary m_temporaryKind = Temporary::Unnamed;
    std::string m_path;
    bool m_inPlace = false;
    int m_directory = -1;     // where the replaced file lives
    std::string m_name;       // its name there
    std::string m_temporary;  // the temporary file's name there, once it has one
};

// Whether `path` leads to what this process's standard output writes to: /dev/stdout, say.
bool NamesStandardOutput(const std::string& path);

// Whether two names lead to one file: the same device and inode for a file that exists, the
// same name in the same directory for one that does not. Symbolic links are followed.
bool NameSameFile(const std::string& first, const std::string& second);

}  // namespace dravolin::cli
