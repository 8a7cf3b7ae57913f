#pragma once
// AppDir: the program's directory, ending with a separator. Every data path is
// AppDir + a relative path of the system ("data\qxc\sz.ini"), backslashes written
// as slashes.

#include <string>
#include <string_view>

#include "core/shell/result.h"

namespace qxc::shell {

class AppDir {
public:
    explicit AppDir(std::string directory);

    // The directory, always ending with "/".
    const std::string& root() const { return m_root; }
    // root() + relative, with every "\" of relative turned into "/".
    std::string path(std::string_view relative) const;

    // The folder holding the running executable.
    static AppDir ofExecutable();

private:
    std::string m_root;
};

// The files of the system, relative to AppDir.
namespace paths {
inline constexpr std::string_view kSettings = "data\\qxc\\sz.ini";
inline constexpr std::string_view kUserFile = "data\\SheZhi.ini";
inline constexpr std::string_view kHistory = "data\\CPdata\\qxcdata.h";
inline constexpr std::string_view kAnalysisState = "data\\qxc\\data";
inline constexpr std::string_view kResults = "data\\qxc\\all";
inline constexpr std::string_view kDataFolder = "data";
inline constexpr std::string_view kQxcFolder = "data\\qxc";
inline constexpr std::string_view kHistoryFolder = "data\\CPdata";
inline constexpr std::string_view kMusicFolder = "music";
inline constexpr std::string_view kDataLock = "data\\qxc\\qxc.lock"; // DataLock
inline constexpr std::string_view kDownloadScratch = "temp.txt";
// Where the manifest's signature is downloaded to before the manifest is: the
// downloads all land in temp.txt, so the signature is moved aside to temp.sig first.
inline constexpr std::string_view kSignatureScratch = "temp.sig";
inline constexpr std::string_view kVersionScratch = "temp.ini";
inline constexpr std::string_view kIncrementFile = "data\\增量.ini";
} // namespace paths

// Makes the folder data and the folder leaf under it (data\qxc, or data\CPdata for the
// history) where they are missing. Unwritable, naming the first that cannot be made
// (a link at its name is no folder): the write that needs it would fail.
Result<void> makeDataFolders(const AppDir& dir, std::string_view leaf = paths::kQxcFolder);

// Removes, at start-up, the temporary files that killed writes left in the data
// folders (data, data\qxc, data\CPdata, music): only those of the files the program
// writes there (settings, history, result and state files, tickets, plans, the
// pictures and sounds of the first start's copy), nothing else; and in the program's
// folder itself the downloads' scratch files temp.txt and temp.sig and their
// temporaries (.temp.txt.XXXXXX) that a killed update or upgrade left. Only what no
// program has touched for a minute. The number removed.
std::size_t removeLeftoverTemporaries(const AppDir& dir);

} // namespace qxc::shell
