/*
 * Decides which folder holds the program's files and prepares it. chooseDataFolder keeps a
 * writable, unpackaged program folder; otherwise it checks the user's folder for links, creates it
 * and fills it through copyMissingShippedFiles. The link checks come before anything is created or
 * copied, so a refusal at that stage leaves the disk unchanged. Errors are returned with a message
 * that names the folder or file concerned.
 */
#include "core/shell/datafolder.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "core/shell/textfile.h"

namespace qxc::shell {

namespace fs = std::filesystem;

bool isPackagedInstall(const AppDir& programDir) { return fileExists(programDir.path(kPackagedMarker)); }

// AppDir supplies the missing slash, so "/srv/d" becomes "/srv/d/qxc/". An unset, empty or
// relative first value falls through to home.
std::string userDataFolder(const char* xdgDataHome, const char* home) {
    // Relative values are ignored, as the base directory rules of the desktop say.
    if (xdgDataHome && xdgDataHome[0] == '/')
        return AppDir(std::string(xdgDataHome)).root() + "qxc/";
    if (home && home[0] == '/')
        return AppDir(std::string(home)).root() + ".local/share/qxc/";
    return {};
}

std::string linkedFolderMessage(std::string_view folder) {
    std::string path(folder);
    // Trailing slashes are dropped for display, but a lone "/" stays.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return "文件夹" + path + "是一个链接：本软件不经链接写入文件夹，请换成真正的文件夹。";
}

std::optional<Error> linkedDataFolder(const AppDir& dir) {
    for (const std::string_view folder :
         {paths::kDataFolder, paths::kQxcFolder, paths::kHistoryFolder, paths::kMusicFolder}) {
        if (isLink(dir.path(folder)))
            return Error{linkedFolderMessage(dir.path(folder)), ErrorCode::Refused};
    }
    return std::nullopt;
}

// Only checks for links; it creates and copies nothing.
Result<AppDir> givenDataFolder(const std::string& dir) {
    const AppDir folder(dir);
    if (auto linked = linkedDataFolder(folder))
        return std::move(*linked);
    return folder;
}

// Nothing is rolled back on failure: files copied before the error stay, and a later call skips
// them and goes on with the rest.
Result<std::vector<std::string>> copyMissingShippedFiles(const AppDir& from, const AppDir& to) {
    std::vector<std::string> copied;
    for (const std::string_view folder : kShippedFolders) {
        const fs::path source = from.path(folder);
        std::error_code error;
        if (!fs::is_directory(source, error))
            continue;
        if (isLink(to.path(folder)))
            return Error{linkedFolderMessage(to.path(folder)), ErrorCode::Refused};
        fs::create_directories(fs::path(to.root()) / folder, error);
        if (error)
            return Error{"无法建立文件夹" + to.path(folder) + "：" + error.message(), ErrorCode::Unwritable};
        fs::recursive_directory_iterator entry(source, error), end;
        // A directory is visited before its contents, so its target exists by the time its files
        // are written. Each increment sets error anew, so what the body's queries leave in it does
        // not end the loop.
        for (; !error && entry != end; entry.increment(error)) {
            // The path is rebuilt below the shipped folder: "CPdata/x" found under the source of
            // "data" becomes "data/CPdata/x".
            const fs::path relative = fs::path(folder) / entry->path().lexically_relative(source);
            const fs::path target = fs::path(to.root()) / relative;
            if (entry->is_directory(error)) {
                // create_directories would accept a link to a folder, and the files below would
                // then be written through it.
                if (isLink(target.string()))
                    return Error{linkedFolderMessage(target.string()), ErrorCode::Refused};
                fs::create_directories(target, error);
                if (error)
                    return Error{"无法建立文件夹" + target.string() + "：" + error.message(), ErrorCode::Unwritable};
                continue;
            }
            // symlink_status does not follow links, so even a dangling link at the target counts
            // as present and is left alone.
            if (!entry->is_regular_file(error) || fs::exists(fs::symlink_status(target, error)))
                continue;
            const auto bytes = readFileBytes(entry->path().string());
            const std::string cannotCopy = "无法复制" + entry->path().string() + "到" + target.string();
            if (!bytes)
                return Error{cannotCopy, ErrorCode::Unreadable};
            if (!writeFileAtomic(target.string(), *bytes))
                return Error{cannotCopy, ErrorCode::Unwritable};
            copied.push_back(relative.string());
        }
        // Reached with an error when the iterator could not be opened or advanced, so a partly
        // read folder is not reported as a full copy.
        if (error)
            return Error{"无法读取" + source.string() + "：" + error.message(), ErrorCode::Unreadable};
    }
    return copied;
}

Result<AppDir> chooseDataFolder(const AppDir& programDir, const std::string& userFolder) {
    // Both conditions are needed: a packaged copy uses the user's folder even when its own is
    // writable, for instance when run as root.
    if (!isPackagedInstall(programDir) && ::access(programDir.root().c_str(), W_OK) == 0) {
        if (auto linked = linkedDataFolder(programDir))
            return std::move(*linked);
        return programDir;
    }
    if (userFolder.empty())
        return Error{"找不到用户的数据文件夹（HOME与XDG_DATA_HOME都没有设置）。", ErrorCode::NotFound};
    const AppDir user(userFolder);
    // The closing slash is cut off first, because a path that ends in one is resolved through the
    // link to its target.
    if (std::string root = user.root().substr(0, user.root().size() - 1); isLink(root))
        return Error{linkedFolderMessage(root), ErrorCode::Refused};
    if (auto linked = linkedDataFolder(user))
        return std::move(*linked);
    std::error_code error;
    fs::create_directories(user.root(), error);
    if (error || !fs::is_directory(user.root()))
        return Error{"无法建立数据文件夹" + user.root() + "：" + (error ? error.message() : std::string("不是文件夹")),
                     ErrorCode::Unwritable};
    // Runs each time the user's folder is chosen, not just when it is new, which is how files
    // added by an upgrade arrive.
    auto copied = copyMissingShippedFiles(programDir, user);
    if (!copied)
        return copied.failure();
    return user;
}

} // namespace qxc::shell
