#pragma once
// Where the program keeps its files. A build or an unpacked copy keeps them in its own
// folder, beside the programs, as it always has. An installed copy (a system package,
// or any folder the user cannot write) keeps them in the user's data folder,
// $XDG_DATA_HOME/qxc (~/.local/share/qxc by default), which is filled from the
// shipped data beside the programs: every shipped file the user's folder lacks is
// copied there, at the first start and after an upgrade of the package, and nothing
// the user's folder holds is ever overwritten.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/appdir.h"
#include "core/shell/result.h"

namespace qxc::shell {

// The file that a system package installs beside the programs. Such a copy keeps its
// data in the user's folder and is upgraded by the package manager, not online.
inline constexpr std::string_view kPackagedMarker = "qxc.packaged";
inline constexpr std::string_view kPackagedUpgradeMessage = "本软件由系统软件包安装，请通过软件包管理器升级。";

bool isPackagedInstall(const AppDir& programDir);

// $XDG_DATA_HOME/qxc/ when that variable holds an absolute folder, otherwise
// $HOME/.local/share/qxc/; empty when neither gives one.
std::string userDataFolder(const char* xdgDataHome, const char* home);

// The shipped folders copied into the user's folder.
inline constexpr std::string_view kShippedFolders[] = {paths::kDataFolder, paths::kMusicFolder};

// The folder of the program's files for a program in programDir: programDir itself
// when it is writable and not a packaged install; otherwise userFolder, made (with
// its parents) and given every shipped file it lacks. An error names the folder that
// could not be made, the file that could not be copied, or the folder that is a link
// (linkedDataFolder).
Result<AppDir> chooseDataFolder(const AppDir& programDir, const std::string& userFolder);

// The folders under a data folder that the program writes into: data, data/qxc,
// data/CPdata and music. None of them may be a symbolic link, and neither may the
// user's data folder itself: the program writes into no folder through a link, as it
// writes through no link at a file's name. Refused, naming the first that is, or
// nullopt.
std::optional<Error> linkedDataFolder(const AppDir& dir);
std::string linkedFolderMessage(std::string_view folder);

// The folder a user named (--appdir DIR), held to the same rule: refused with the
// message of linkedDataFolder when a folder the program writes into there is a link.
Result<AppDir> givenDataFolder(const std::string& dir);

// Copies every regular file under the folders of kShippedFolders in from into the
// same place under to, where to has no such file yet (each one atomically). The
// relative paths of the files copied, or an error naming the first that failed.
Result<std::vector<std::string>> copyMissingShippedFiles(const AppDir& from, const AppDir& to);

} // namespace qxc::shell
