#include "videopoker/BuiltInMachines.h"
#include "videopoker/constants.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using namespace dravolin::videopoker;

// The machine's return in percent, rounded to six places, from integers alone.
std::string ReturnText(const Machine& machine, const Solution& solution) {
    unsigned __int128 paid = 0;
    for (std::size_t line = 0; line < solution.lineCounts.size(); ++line) {
        paid += static_cast<unsigned __int128>(solution.lineCounts[line]) *
                static_cast<std::uint64_t>(machine.schedule.lines[line].payCents);
    }
    const auto millionths = static_cast<std::uint64_t>((paid * 1'000'000 + kFinalHands / 2) / kFinalHands);
    char text[32];
    std::snprintf(text, sizeof text, "%llu.%06llu", static_cast<unsigned long long>(millionths / 1'000'000),
                  static_cast<unsigned long long>(millionths % 1'000'000));
    return text;
}

}  // namespace

int main() {
    std::printf(
        "// Written by tools/videopoker (dravolin-vp-counts) from the schedules of BuiltInMachines.cpp:\n"
        "// each machine's final hands under optimal play, out of %llu. Write it again\n"
        "// when a schedule or the solver changes.\n"
        "constexpr SolvedCounts kSolvedCounts[] = {\n",
        static_cast<unsigned long long>(kFinalHands));
    for (const Machine& machine : BuiltInMachines()) {
        const Solution solution = Solve(machine.schedule);
        std::printf("    // Returns %s %%; %llu deals tied.\n", ReturnText(machine, solution).c_str(),
                    static_cast<unsigned long long>(solution.tiedDeals));
        std::printf("    {\"%s\", %llu, %llu,\n     {", machine.name.c_str(),
                    static_cast<unsigned long long>(solution.nothingCount),
                    static_cast<unsigned long long>(solution.tiedDeals));
        for (std::size_t line = 0; line < solution.lineCounts.size(); ++line) {
            const char* between = line == 0 ? "" : line % 7 == 0 ? ",\n      " : ", ";
            std::printf("%s%llu", between, static_cast<unsigned long long>(solution.lineCounts[line]));
        }
        std::printf("}},\n");
    }
    std::printf("};\n");
    return 0;
}
