/*
 * Turns the backslashed relative paths of the system into real paths under one root, finds that
 * root from the running executable, and creates or tidies the folders below it. The constructor
 * settles the trailing slash once, so path() can simply append. The start-up clean-up walks the
 * folders one by one and gives each its own test of which file names belong to the program.
 */
#include "core/shell/appdir.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "core/shell/textfile.h"

namespace qxc::shell {

AppDir::AppDir(std::string directory) : m_root(std::move(directory)) {
    if (m_root.empty())
        m_root = "./";
    else if (m_root.back() != '/')
        m_root += '/';
}

std::string AppDir::path(std::string_view relative) const {
    std::string result = m_root;
    result.reserve(m_root.size() + relative.size());
    // Replacing byte by byte is sound for UTF-8 names, where the backslash byte never occurs
    // inside a longer character. The root is left as given.
    for (const char c : relative)
        result += c == '\\' ? '/' : c;
    return result;
}

// The data folder goes first because the leaf lies inside it; a failure there is returned before
// the leaf is tried.
Result<void> makeDataFolders(const AppDir& dir, std::string_view leaf) {
    if (Result<void> made = makeFolder(dir.path(paths::kDataFolder)); !made)
        return made;
    return makeFolder(dir.path(leaf));
}

AppDir AppDir::ofExecutable() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return AppDir("./");
        // readlink cuts a long path silently and adds no terminating zero, so a completely filled
        // buffer may hold a shortened path. Only a shorter result is accepted; otherwise the
        // buffer doubles and the call is repeated.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            const std::string executable(buffer.data(), static_cast<std::size_t>(length));
            const std::size_t slash = executable.rfind('/');
            return AppDir(slash == std::string::npos ? std::string("./") : executable.substr(0, slash + 1));
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::size_t removeLeftoverTemporaries(const AppDir& dir) {
    const auto nameOf = [](std::string_view path) {
        const std::size_t slash = path.rfind('\\');
        return path.substr(slash == std::string_view::npos ? 0 : slash + 1);
    };
    const auto among = [](std::vector<std::string_view> names) {
        // The list is moved into the returned closure, which outlives the parameter; the views
        // themselves point at the path constants.
        return [names = std::move(names)](std::string_view name) {
            return std::find(names.begin(), names.end(), name) != names.end();
        };
    };
    const auto endsWith = [](std::string_view name, std::string_view end) {
        // The name must be longer than the ending, so a file called just ".t" does not match.
        return name.size() > end.size() && name.substr(name.size() - end.size()) == end;
    };
    std::size_t removed = 0;
    removed += removeLeftoverTemporaries(dir.path(paths::kDataFolder),
                                         among({nameOf(paths::kUserFile), nameOf(paths::kIncrementFile)}));
    const auto qxcFile = among({nameOf(paths::kSettings), nameOf(paths::kAnalysisState), nameOf(paths::kResults)});
    removed += removeLeftoverTemporaries(dir.path(paths::kQxcFolder), [&](std::string_view name) {
        return qxcFile(name) || endsWith(name, ".t") || endsWith(name, ".plan"); // tickets and plans
    });
    // The history, and the pictures and sounds that the first start copies in.
    removed += removeLeftoverTemporaries(dir.path(paths::kHistoryFolder), [&](std::string_view name) {
        return name == nameOf(paths::kHistory) || endsWith(name, ".jpg");
    });
    removed += removeLeftoverTemporaries(dir.path(paths::kMusicFolder),
                                         [&](std::string_view name) { return endsWith(name, ".wav"); });
    // The top folder: the downloads' scratch files, which a killed update or upgrade
    // leaves, and the temporaries of their writes; nothing else of the folder.
    const auto scratch = among({paths::kDownloadScratch, paths::kSignatureScratch});
    removed += removeLeftoverTemporaries(dir.root(), scratch);
    // The call above deals with the temporaries of the scratch files, this one with the scratch
    // files themselves.
    removed += removeLeftoverFiles(dir.root(), scratch);
    return removed;
}

} // namespace qxc::shell
