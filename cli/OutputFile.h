#pragma once

#include <string>
#include <string_view>

namespace dravolin::cli {

// A file that is replaced whole or not at all: its content goes to a temporary file beside
// it, renamed over it by publish(). Targets that are not regular files (devices, pipes,
// symbolic links) are written in place instead, so that /dev/null stays a device.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();  // removes a temporary file never published

    // Makes sure `path` can be written before any work is done; on failure returns false
    // and sets `error` to the system's reason.
    bool open(const std::string& path, std::string& error);

    // Whether write() goes straight to the target rather than to a temporary file.
    bool inPlace() const { return m_inPlace; }

    // Writes `content`: to the temporary file, or straight to a target written in place.
    bool write(std::string_view content, std::string& error);

    // Puts the written temporary file in place of the target.
    bool publish(std::string& error);

private:
    void discard();

    std::string m_path;
    std::string m_temporary;
    int m_fd = -1;
    bool m_inPlace = false;
};

}  // namespace dravolin::cli
