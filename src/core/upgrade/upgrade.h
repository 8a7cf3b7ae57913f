#pragma once
// The online upgrade's rules: the version notice, the decision to upgrade, the files
// on the update server and where they land, the check of their signatures, and the
// texts the window shows. Downloading and starting the updater are the window's.
//
// Every file on the update server is a gzip stream, published with a detached
// Ed25519 signature of its bytes under the same path + ".sig". A file is unpacked
// only after its signature checked out against the release key, so nothing that
// the project did not sign ever reaches the unpacker or the disk as a program.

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

namespace qxc::upgrade {

// Paths on the update server.
inline constexpr std::string_view kVersionNoticePath = "/soft/gx.rar";
inline constexpr std::string_view kUpdaterArchivePath = "/soft/Update.rar";
inline constexpr std::string_view kSignatureSuffix = ".sig";
// "/soft/" + the executable's name + ".rar"; characters other than letters, digits
// and "-._~" in the name are percent-encoded, so a renamed program cannot change
// the path's shape.
std::string programArchivePath(std::string_view executableName);
// The path of the signature published next to a file: path + ".sig".
std::string signaturePath(std::string_view path);

// Files in AppDir: the unpacked notice, the new program and the updater.
inline constexpr std::string_view kVersionNoticeFile = "temp.ini";
#ifdef _WIN32
inline constexpr std::string_view kUpdaterFileName = "Update.exe";
#else
inline constexpr std::string_view kUpdaterFileName = "qxc-update";
#endif
// Where a signature is downloaded to before its file is: the downloads all land in
// temp.txt, so each signature is moved aside to temp.sig first.
inline constexpr std::string_view kSignatureScratchFile = "temp.sig";
// The executable's name + "bak.exe" ("bak" where programs have no extension).
std::string newProgramFileName(std::string_view executableName);

// One file of an upgrade: where it is on the server, where its signature is, and
// the file (relative to AppDir) it is unpacked to.
struct UpgradeFile {
    std::string path;
    std::string signaturePath;
    std::string target;
    bool executable = false;
};
// The files to fetch once an upgrade is decided: the new program, then the updater
// unless one is already in AppDir (an existing updater is not replaced).
std::vector<UpgradeFile> upgradeFiles(std::string_view executableName, bool updaterPresent);
// The version notice itself, the first download of every check.
UpgradeFile versionNoticeFile();

// The version notice: section "更新", one key per program (the executable's name),
// value = the version offered. Empty when missing.
inline constexpr std::string_view kVersionNoticeSection = "更新";
std::string offeredVersion(std::string_view noticeText, std::string_view executableName);
std::string readOfferedVersion(const std::string& noticePath, std::string_view executableName);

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
    std::string message;   // to show, with an information icon; empty for an upgrade
    std::string_view sound; // to play: "error", "ok", or "1" once the files are verified
};

// What a check with the offered version leads to. An offered version older than
// the running one is not installed: it is treated as up to date (the message names
// the running version), so that a replayed old notice cannot roll the program back.
// An offered text that is not a four-part version counts as no data.
UpgradeVerdict decideUpgrade(std::string_view offered, std::string_view running);

inline constexpr std::string_view kNoNetworkDataMessage = "对不起，不能接收到网络数据，请稍候再试！";
std::string upToDateMessage(std::string_view version);
inline constexpr std::string_view kSignatureRefusedMessage =
    "对不起，下载的升级文件没有通过数字签名验证，已经删除，本次没有升级！";
// A correctly signed file that does not unpack (the server published a damaged one),
// or an unpacked file that cannot be written.
inline constexpr std::string_view kUnpackFailedMessage =
    "对不起，下载的升级文件不能解压，已经删除，本次没有升级！";
// Without a release key nothing can be verified, so nothing is fetched.
inline constexpr std::string_view kNoReleaseKeyMessage =
    "对不起，本程序没有内置升级公钥，不能验证升级文件，请在data\\qxc\\sz.ini的[s]段中填写update_key后再试！";
// The verified updater could not be started: the program stays open.
std::string updaterNotStartedMessage(std::string_view updater);

// The release key in force: update_key when set, else the key built into the
// program (empty when the build was configured without one, which refuses every
// download).
std::string releaseKey(const shell::HostSettings& settings);
std::string_view builtInReleaseKey();

// Checks the signature of the downloaded archive against key and only then unpacks
// it into target (atomically; an executable target gets its execute permission).
// On any failure target is left as it was and the error says whether the signature
// or the unpacking failed. The caller deletes the downloaded archive and signature
// either way.
enum class UnpackFailure { None, Signature, Unpack };
struct VerifiedUnpack {
    UnpackFailure failure = UnpackFailure::None;
    std::string error;
    bool ok() const { return failure == UnpackFailure::None; }
};
VerifiedUnpack unpackVerified(const std::string& archivePath, const std::string& signatureFile,
                              std::string_view key, const std::string& target, bool executable,
                              std::uint64_t limit = shell::kDefaultUnpackLimit);

} // namespace qxc::upgrade
