/*
 * Works out which ticket files a clearing removes, removes them, and finds ticket files on disk
 * that a given list lacks. clearUncheckedTickets takes its paths from ticketFilesToClear, so the
 * size of that result, shown by clearTicketsQuestion, matches the deletion as long as list and
 * disk stay unchanged. Nothing is kept between calls; the caller has to store the returned list.
 */
#include "core/tickets/ticketlist.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <tuple>
#include <unordered_set>

#include "core/draws/game.h"
#include "core/shell/textfile.h"
#include "core/tickets/ticketfile.h"

namespace fs = std::filesystem;

namespace qxc::tickets {
namespace {

// A plain file, not a link to one.
bool isTicketFile(const std::string& path) {
    // symlink_status looks at the link itself instead of following it. With the error code, a
    // missing path gives another file type, not an exception.
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::regular;
}

} // namespace

std::vector<std::string> ticketFilesToClear(const shell::AppDir& dir, const std::vector<TicketListEntry>& list) {
    // Filled in a pass of its own, because a checked entry may follow an unchecked one of the same
    // name: with A unchecked, then A checked, a single pass would already have picked A's file.
    std::unordered_set<std::string> kept;
    for (const auto& entry : list)
        if (entry.checked)
            kept.insert(entry.name);
    std::vector<std::string> paths;
    std::unordered_set<std::string> seen;
    for (const auto& entry : list) {
        if (entry.checked || kept.contains(entry.name))
            continue;
        const auto path = ticketPath(dir, entry.name);
        if (path && isTicketFile(*path) && seen.insert(*path).second)
            paths.push_back(*path);
    }
    return paths;
}

std::vector<TicketListEntry> clearUncheckedTickets(const shell::AppDir& dir, const std::vector<TicketListEntry>& list) {
    // A file that cannot be removed stays on the disk, unlisted, and is found again
    // (unlistedTicketNames) rather than lost.
    for (const std::string& path : ticketFilesToClear(dir, list))
        (void)shell::removeFile(path);
    std::vector<TicketListEntry> kept;
    std::copy_if(list.begin(), list.end(), std::back_inserter(kept), [](const auto& entry) { return entry.checked; });
    return kept;
}

std::string clearTicketsQuestion(std::size_t files) {
    return "将删除" + std::to_string(files) + "份投注单文件，确定吗？";
}

std::vector<std::string> unlistedTicketNames(const shell::AppDir& dir, const std::vector<std::string>& listed) {
    const std::unordered_set<std::string> known(listed.begin(), listed.end());
    // Period, full before random, counter as a number, name.
    std::set<std::tuple<std::string, bool, unsigned long long, std::string>> found;
    std::error_code error;
    fs::directory_iterator it(dir.path(shell::paths::kQxcFolder), error);
    if (error)
        return {};
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        const fs::path& file = it->path();
        if (file.extension() != ".t")
            continue;
        const std::string name = file.stem().string();
        if (!isMadeTicketName(name) || known.contains(name) || !isTicketFile(file.string()))
            continue;
        // stoull throws when no number follows the dash, so isMadeTicketName has to come first. As
        // numbers, counter 10 sorts after 9; false sorts before true, which puts full tickets
        // first.
        const std::size_t dash = name.rfind('-');
        found.emplace(name.substr(0, draws::kPeriodChars), name.find("期随机") != std::string::npos,
                      std::stoull(name.substr(dash + 1)), name);
    }
    std::vector<std::string> names;
    for (const auto& entry : found)
        names.push_back(std::get<3>(entry));
    return names;
}

} // namespace qxc::tickets
