#pragma once
// AppDir: the program's directory, ending with a separator. Every data path is
// AppDir + a relative path of the system ("data\qxc\sz.ini"), backslashes written
// as slashes.

#include <string>
#include <string_view>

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
inline constexpr std::string_view kDownloadScratch = "temp.txt";
inline constexpr std::string_view kSignatureScratch = "temp.sig"; // the upgrade's signature, moved aside
inline constexpr std::string_view kVersionScratch = "temp.ini";
inline constexpr std::string_view kIncrementFile = "data\\增量.ini";
} // namespace paths

// Removes, at start-up, the temporary files that killed writes left in the data
// folders (data, data\qxc, data\CPdata, music): only those of the files the program
// writes there (settings, history, result and state files, tickets, plans, the
// pictures and sounds of the first start's copy), nothing else; and in the program's
// folder itself the downloads' scratch files temp.txt and temp.sig and their
// temporaries (.temp.txt.XXXXXX) that a killed update or upgrade left. Only what no
// program has touched for a minute. The number removed.
std::size_t removeLeftoverTemporaries(const AppDir& dir);

} // namespace qxc::shell
