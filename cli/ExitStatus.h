#pragma once

namespace dravolin::cli {

// Exit statuses of dravolin-cli; a signal that stops it gives 128 + the signal's number
// (StoppedStatus).
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // a file or standard output could not be written
inline constexpr int kExitUsage = 2;

}  // namespace dravolin::cli
