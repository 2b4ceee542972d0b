#pragma once

#include "sim/SimRecords.h"

#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace dravolin::test {

// The calculator's defaults with a run of `simulationCount` players.
sim::SimParams DefaultParams(std::int32_t simulationCount = sim::kDefaultSimulationCount);

// A run whose final balance is `balance` for every player: no wagering, no rounds.
sim::SimParams FixedBalanceParams(std::uint32_t balance, std::int32_t simulationCount = 1);

// House edges that make every draw win or every draw lose.
inline constexpr double kAlwaysWin = -200.0;
inline constexpr double kAlwaysLose = 200.0;

// PrepareRun and RunSimulations from `seed`, with no progress hook.
sim::SimResults PlayRun(const sim::SimParams& params, std::uint32_t seed = 1);

// The bytes of a file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// A new folder of its own in the system's temporary folder, removed with all it holds when this
// goes. A fixture may derive from it, for a fresh folder in every test.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    std::string Path(const std::string& name) const { return (m_root / name).string(); }
    // Writes `text` to `name` in the folder; returns its path.
    std::string Write(const std::string& name, const std::string& text) const;
    // The names in the folder, sorted.
    std::vector<std::string> Entries() const;

private:
    std::filesystem::path m_root;
};

// While it lives, no file of this process can grow past `bytes`: a write beyond fails with EFBIG,
// as one on a full disk fails with ENOSPC, but for root too and without a mount.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

}  // namespace dravolin::test
