#pragma once
// The online upgrade's rules: the decision to upgrade, the files on the update server
// and where they land, their check against the signed release manifest
// (core/upgrade/manifest.h), and the texts the window shows. Downloading and
// starting the updater are the window's.
//
// The program and the updater are gzip streams on the server. Each is unpacked in
// memory, at most to the size the verified manifest names for the role it is
// fetched for, and reaches the disk only when its size and SHA-256 are those the
// manifest names: a file signed for one role cannot be installed in another, and an
// older release cannot be installed under a newer manifest.

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/decompfile.h"
#include "core/shell/hostsettings.h"
#include "core/shell/result.h"
#include "core/upgrade/manifest.h"

namespace qxc::upgrade {

// Paths on the update server: the manifest and its signature, then the files it
// names, each under /soft/ + its name.
inline constexpr std::string_view kVersionNoticePath = "/soft/gx.rar";
inline constexpr std::string_view kVersionNoticeSignaturePath = "/soft/gx.rar.sig";
inline constexpr std::string_view kServerFolder = "/soft/";
inline constexpr std::string_view kUpdaterArchiveName = "Update.rar";
// The executable's name + ".rar"; characters other than letters, digits and "-._~"
// in the name are percent-encoded, so a renamed program cannot change the shape of
// the path it is fetched from.
std::string programArchiveName(std::string_view executableName);
// "/soft/" + name.
std::string serverPath(std::string_view name);

#ifdef _WIN32
inline constexpr std::string_view kUpdaterFileName = "Update.exe";
#else
inline constexpr std::string_view kUpdaterFileName = "qxc-update";
#endif
// The executable's name + "bak.exe" ("bak" where programs have no extension).
std::string newProgramFileName(std::string_view executableName);
// Beside the new program, the SHA-256 that the verified manifest names for it, for
// the updater to check the new program against: newProgramFileName + ".sha256",
// holding the 64 hex digits and a line end (newProgramHashText).
std::string newProgramHashFileName(std::string_view executableName);
std::string newProgramHashText(std::string_view sha256);

// One file of an upgrade: its role, where it is on the server, and the file
// (relative to AppDir) it is unpacked to.
struct UpgradeFile {
    FileRole role = FileRole::Program;
    std::string name;   // under /soft/ on the server; the manifest's entry has the same
    std::string target; // relative to AppDir
    bool executable = false;
};
// The files to fetch once an upgrade is decided: the new program, then the updater
// unless one is already in AppDir (an existing updater is not replaced).
std::vector<UpgradeFile> upgradeFiles(std::string_view executableName, bool updaterPresent);

// The version a verified manifest offers to this program: its version when it names
// a program file for this executable's name, else empty (nothing for this program).
std::string offeredVersion(const Manifest& manifest, std::string_view executableName);

// A four-part file version, "4.0.0.32"; each part 0..65535.
struct Version {
    std::array<std::uint16_t, 4> parts{};
    auto operator<=>(const Version&) const = default;
};
std::optional<Version> parseVersion(std::string_view text);

enum class UpgradeDecision {
    NoData,   // nothing offered (no network, no notice, no key for this program) or unreadable
    UpToDate, // the running version is the one offered, or newer
    Upgrade,  // a newer version is offered
};

struct UpgradeVerdict {
    UpgradeDecision decision = UpgradeDecision::NoData;
    std::string message;    // to show, with an information icon; empty for an upgrade
    std::string_view sound; // to play: "error", "ok", or "1" once the files are verified
};

// What a check with the offered version leads to. An offered version older than
// the running one is not installed: it is treated as up to date (the message names
// the running version), so that a replayed old notice cannot roll the program back.
// An offered text that is not a four-part version counts as no data.
UpgradeVerdict decideUpgrade(std::string_view offered, std::string_view running);

inline constexpr std::string_view kNoNetworkDataMessage = "对不起，不能接收到网络数据，请稍候再试！";
std::string upToDateMessage(std::string_view version);
// A manifest not signed by the release key, or a file that is not the one the
// verified manifest names for its role.
inline constexpr std::string_view kSignatureRefusedMessage =
    "对不起，下载的升级文件没有通过数字签名验证，已经删除，本次没有升级！";
// A verified file that cannot be written into AppDir.
inline constexpr std::string_view kUnpackFailedMessage = "对不起，下载的升级文件不能解压，已经删除，本次没有升级！";
// The verified updater could not be started: the program stays open.
std::string updaterNotStartedMessage(std::string_view updater);

// The release key in force: update_key when set, else the key built into the
// program (empty when the build was configured without one, which refuses every
// download).
std::string releaseKey(const shell::HostSettings& settings);
std::string_view builtInReleaseKey();

// Unpacks the downloaded archive and only when the result is exactly expected (its
// size and SHA-256) writes it into target (atomically; an executable target gets its
// execute permission). On any failure target is left as it was and the error says
// whether the file was not the one the manifest names (Refused: it is missing, does
// not unpack, or unpacks to something else) or could not be written (Unwritable).
// The caller deletes the downloaded archive either way.
Result<void> unpackChecked(const std::string& archivePath, const ManifestFile& expected, const std::string& target,
                           bool executable);

} // namespace qxc::upgrade
