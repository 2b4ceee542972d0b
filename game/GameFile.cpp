/*
 * Reads a game file's bytes under a size cap and turns them into a game description or a playable
 * game. ReadSmallFile opens without blocking, checks the file kind, then reads at most one byte
 * past kMaxGameFileBytes. ReadGameDescription picks JSON or CSV by the name's ending or, failing
 * that, by the text's first character. ReadGameFile and ParseGameJson pass the description to
 * MakeGame with the path or source, so every refusal names it.
 */
#include "game/GameFile.h"

#include "game/OutcomeText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace dravolin::game {
namespace {

// Deleter for the unique_ptr below; closing the stream also closes the descriptor it was opened
// on.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string SystemReason(int error) { return std::system_category().message(error); }

// Only `text` is folded to lower case, and only ASCII letters, so `ending` must be given in lower
// case: "GAME.JSON" ends with ".json".
bool EndsWithNoCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    text.remove_prefix(text.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != ending[i]) return false;
    }
    return true;
}

// Blanks and the bytes of a UTF-8 byte order mark are skipped as a set, in any order; an empty or
// all-blank text is not JSON.
bool LooksLikeJson(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    return first != std::string_view::npos && text[first] == '{';
}

}  // namespace

sim::Checked<std::string> ReadSmallFile(const std::string& path, FileKinds kinds, std::string_view what) {
    // Opened without waiting: a FIFO with no writer would block the open, and a window with it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return GameRefusal(path + ": cannot read: " + SystemReason(errno));
    const std::unique_ptr<std::FILE, FileCloser> file(::fdopen(fd, "rb"));
    // Once fdopen succeeds, the stream owns fd. Only on failure is fd closed here, with errno
    // saved first because close may change it.
    if (!file) {
        const int error = errno;
        ::close(fd);
        return GameRefusal(path + ": cannot read: " + SystemReason(error));
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) return GameRefusal(path + ": cannot read: " + SystemReason(errno));
    if (kinds == FileKinds::kRegularOnly && !S_ISREG(status.st_mode)) {
        return GameRefusal(path + ": not a regular file");
    }
    // A pipe is read as it comes, to its end; one nobody writes to ends at once.
    const int flags = ::fcntl(fd, F_GETFL);
    // Blocking is restored before reading, so fread waits for a pipe's writer instead of failing
    // at once with nothing yet written.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return GameRefusal(path + ": cannot read: " + SystemReason(errno));
    }
    // One byte past the limit tells a file at the limit from a larger one.
    std::string text(kMaxGameFileBytes + 1, '\0');
    // Cleared so a read error reports this read's errno rather than one left by an earlier call.
    errno = 0;
    text.resize(std::fread(text.data(), 1, text.size(), file.get()));
    if (std::ferror(file.get())) return GameRefusal(path + ": cannot read: " + SystemReason(errno));
    // With the limit at 1048576, a file of exactly that size is read whole and passes; one byte
    // more fills the buffer to 1048577 and is refused.
    if (text.size() > kMaxGameFileBytes) {
        return GameRefusal(path + ": larger than " + std::to_string(kMaxGameFileBytes) + " bytes, too large for " +
                           std::string(what));
    }
    return text;
}

sim::Checked<GameDescription> ReadGameDescription(const std::string& path, FileKinds kinds) {
    const sim::Checked<std::string> read = ReadSmallFile(path, kinds, "a paytable");
    if (const auto* refusal = std::get_if<sim::Refusal>(&read)) return *refusal;
    const std::string& text = std::get<std::string>(read);
    // ".json" wins, and ".csv" forces CSV even when the text starts with '{'. Only other names are
    // sniffed, so /dev/stdin holding "{...}" reads as JSON.
    const bool json = EndsWithNoCase(path, ".json") || (!EndsWithNoCase(path, ".csv") && LooksLikeJson(text));
    if (json) return ParseGameDescriptionJson(text, path);
    sim::Checked<sim::Game> game = ParseGameCsv(text, path);
    // A CSV yields a paytable directly; its refusal or game is moved into the wider description
    // variant.
    if (auto* refusal = std::get_if<sim::Refusal>(&game)) return std::move(*refusal);
    return std::move(std::get<sim::Game>(game));
}

sim::Checked<sim::Game> ReadGameFile(const std::string& path, FileKinds kinds,
                                     const videopoker::SolveProgress* progress) {
    const sim::Checked<GameDescription> description = ReadGameDescription(path, kinds);
    if (const auto* refusal = std::get_if<sim::Refusal>(&description)) return *refusal;
    return MakeGame(std::get<GameDescription>(description), path, progress);
}

sim::Checked<sim::Game> ParseGameJson(std::string_view text, std::string_view source,
                                      const videopoker::SolveProgress* progress) {
    const sim::Checked<GameDescription> description = ParseGameDescriptionJson(text, source);
    if (const auto* refusal = std::get_if<sim::Refusal>(&description)) return *refusal;
    return MakeGame(std::get<GameDescription>(description), source, progress);
}

}  // namespace dravolin::game
