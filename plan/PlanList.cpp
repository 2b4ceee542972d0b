/*
 * Turns typed plan lists and percents into checked values. Each comma-separated item is trimmed of
 * blanks and tabs, then read as a number, a range or a stepped range. Its ends are checked against
 * the list bounds, and its values are added to one shared vector. At the end the whole vector is
 * sorted and stripped of repeats. A refusal quotes the offending item as typed, trimmed.
 */
#include "plan/PlanList.h"

#include <algorithm>
#include <charconv>

namespace dravolin::plan {
namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A whole number of digits only, or nothing.
bool ReadNumber(std::string_view text, std::int64_t& value) {
    text = Trimmed(text);
    // At most 18 digits keeps every accepted number below the int64 limit, so from_chars cannot
    // fail on range, and adding such a step to a value no larger than kListMax stays within int64.
    if (text.empty() || text.size() > 18) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole trimmed text must be used, so "12x" is refused rather than read as 12. A leading
    // minus, which from_chars accepts for a signed integer, is refused as well.
    return error == std::errc{} && end == text.data() + text.size() && text.front() != '-' && text.front() != '+';
}

}  // namespace

std::optional<double> ReadPercent(std::string_view text) {
    text = Trimmed(text);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    // from_chars also reads exponents and the words for infinity and not-a-number. Every
    // comparison with NaN is false, so NaN fails this test, while "1e2" passes as 100.
    if (!(value >= 0.0 && value <= 100.0)) return std::nullopt;
    // -0 compares equal to 0, so it comes back as a plain 0 without its sign.
    return value == 0.0 ? 0.0 : value;
}

sim::Checked<std::vector<std::int32_t>> ParsePlanList(std::string_view list) {
    const auto refuse = [](std::string reason) { return sim::Refusal{sim::Input::kRun, std::move(reason)}; };
    const std::string usage = "expected a list such as 1,2,5 or 1-200 or 10-100/10, got '";
    std::vector<std::int32_t> values;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        // An empty item, as in "1,,2", a trailing comma or an empty list, fails ReadNumber and is
        // refused with the usage text.
        const std::string_view item = list.substr(start, comma == std::string_view::npos ? list.npos : comma - start);
        std::int64_t first = 0, last = 0, step = 1;
        const std::size_t dash = item.find('-');
        const std::size_t slash = item.find('/');
        bool read = false;
        if (dash == std::string_view::npos) {
            // A slash without a dash is refused, since a step needs a range.
            read = slash == std::string_view::npos && ReadNumber(item, first);
            last = first;
        } else {
            const std::string_view to =
                item.substr(dash + 1, slash == std::string_view::npos ? item.npos : slash - dash - 1);
            read = ReadNumber(item.substr(0, dash), first) && ReadNumber(to, last) &&
                   (slash == std::string_view::npos || (slash > dash && ReadNumber(item.substr(slash + 1), step)));
        }
        if (!read) return refuse(usage + std::string(Trimmed(item)) + "'");
        const std::string shown(Trimmed(item));
        for (const std::int64_t v : {first, last}) {
            if (v < kListMin)
                return refuse(std::to_string(v) + " in '" + shown + "' is below " + std::to_string(kListMin));
            if (v > kListMax)
                return refuse(std::to_string(v) + " in '" + shown + "' is above " + std::to_string(kListMax));
        }
        if (last < first) return refuse("the range '" + shown + "' runs backwards");
        if (step < 1) return refuse("the step of '" + shown + "' must be at least 1");
        // The limit counts distinct values: items that overlap are one list.
        const auto distinct = [&] {
            std::sort(values.begin(), values.end());
            values.erase(std::unique(values.begin(), values.end()), values.end());
            return values.size() <= kListMaxValues;
        };
        // The item's count is checked before it is expanded, so one huge range never allocates.
        // For example, 10-100/10 counts 90 / 10 + 1 = 10 values, and 10-95/10 gives 10 through 90,
        // leaving its last end unreached.
        if (static_cast<std::uint64_t>((last - first) / step) + 1 > kListMaxValues) {
            return refuse("more than " + std::to_string(kListMaxValues) + " values");
        }
        for (std::int64_t v = first; v <= last; v += step) values.push_back(static_cast<std::int32_t>(v));
        // Only when the running total passes the limit are the values so far sorted and
        // deduplicated, so "1-1000000,1-1000000" still passes as one million distinct values.
        if (values.size() > kListMaxValues && !distinct()) {
            return refuse("more than " + std::to_string(kListMaxValues) + " values");
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // Items read after the last deduplication may be unordered or repeated, so the full sort and
    // unique run once more.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

}  // namespace dravolin::plan
