#pragma once

#include "cli/Environment.h"
#include "cli/Errors.h"
#include "cli/ExitStatus.h"
#include "cli/OfferOptions.h"
#include "game/OfferFile.h"

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace dravolin::cli {

inline constexpr const char* kOfferOption = "--offer";
inline constexpr const char* kSaveOfferOption = "--save-offer";

// An offer file under a command line. Its values stand for options given ahead of the command
// line's own, so that those win as a later option does.
class OfferSource {
public:
    // Reads the offer at `path` for `command`; the error, one line naming the file, or nullopt.
    std::optional<std::string> Read(const std::string& path, Command command);

    const std::string& Path() const { return m_path; }
    const std::string& Name() const { return m_offer.name; }

    // The file's values as arguments, then `args`.
    std::vector<std::string> Before(const std::vector<std::string>& args) const;

    // Gives `offer` the file's game object, unless the command line names a game.
    void Apply(OfferOptions& offer, const CLI::App& app) const;

    // `error`, an option's ("--deposit: ..."), as the file's ("a.json: deposit: ...") when the
    // option's value came from the file: the file has it and the command line, by
    // `onCommandLine`, does not.
    std::string Named(const std::string& error, const std::function<bool(const std::string&)>& onCommandLine) const;

private:
    std::string m_path;
    game::Offer m_offer;
    std::vector<std::string> m_args;
    std::optional<sim::Game> m_game;
};

// Whether `option`, one of an offer's, was given on the command line `app` and `offer` read, in
// either sense for a flag.
bool GivenOn(const CLI::App& app, const OfferOptions& offer, const std::string& option);

// Every option of the offer of `inputs`, as `offer` read it, but the game and `leftOut`: to give
// after --offer, overriding each of the file's values.
std::string EveryOption(const OfferOptions& offer, const RunInputs& inputs, const std::vector<std::string>& leftOut);

// What --save-offer writes: the offer of `inputs` as `offer` read it, named `name` when not empty.
std::string SavedOffer(const OfferOptions& offer, const RunInputs& inputs, const std::string& name);

// `line`, a command's line read by `parse`, read again over the offer file it names, if it names
// one: the exit status to stop with, or nullopt. Errors of a value the file gave name the file.
template <class Line, class Parse>
std::optional<int> ReadOverOffer(std::unique_ptr<Line>& line, const std::vector<std::string>& args, Command command,
                                 Parse parse, std::ostream& out, std::ostream& err, const Environment& environment) {
    if (line->app.count(kOfferOption) == 0) return std::nullopt;
    OfferSource source;
    if (const std::optional<std::string> error = source.Read(line->a.offerPath, command)) {
        PrintError(err, *error);
        return kExitUsage;
    }
    auto over = std::make_unique<Line>(err, environment);
    if (const std::optional<int> status = parse(*over, source.Before(args), out, err, environment)) return status;
    source.Apply(over->offer, over->app);
    over->a.offerFile = std::move(source);
    std::shared_ptr<Line> given = std::move(line);
    const OfferSource& file = over->a.offerFile;
    over->a.named = [given, &file](const std::string& error) {
        return file.Named(error, [&](const std::string& option) { return GivenOn(given->app, given->offer, option); });
    };
    line = std::move(over);
    return std::nullopt;
}

}  // namespace dravolin::cli
