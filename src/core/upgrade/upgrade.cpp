/*
 * Turns a manifest's offer into an upgrade decision, names the files to fetch, and installs a
 * downloaded one after checking it. The text from offeredVersion is what decideUpgrade takes as
 * its offer, and an empty text there becomes NoData. upgradeFiles then pairs each server name with
 * a local target, and unpackChecked compares the unpacked bytes with a manifest entry before it
 * writes that target. The functions share no state, so their order is up to the caller, who must
 * have verified the manifest first.
 */
#include "core/upgrade/upgrade.h"

#include <sys/stat.h>

#include "core/shell/sha256.h"
#include "core/shell/textfile.h"

// The project's release public key, base64 of its 32 raw bytes, set when the build
// is configured (-DQXC_RELEASE_KEY=...).
#ifndef QXC_RELEASE_KEY
#define QXC_RELEASE_KEY ""
#endif

namespace qxc::upgrade {

namespace {

bool isUnreserved(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string percentEncoded(std::string_view text) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        if (isUnreserved(c)) {
            encoded += c;
        } else {
            // Where char is signed, a byte above 0x7F is negative and its shift would give an
            // index outside kHex. Each byte is encoded by itself: a space becomes %20, and the
            // UTF-8 character 中 becomes %E4%B8%AD.
            const auto byte = static_cast<unsigned char>(c);
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0xF];
        }
    }
    return encoded;
}

} // namespace

std::string programArchiveName(std::string_view executableName) { return percentEncoded(executableName) + ".rar"; }

std::string serverPath(std::string_view name) { return std::string(kServerFolder) + std::string(name); }

std::string newProgramFileName(std::string_view executableName) {
#ifdef _WIN32
    // The name goes in as it is, without percent-encoding, because this is a local file and not a
    // server path.
    return std::string(executableName) + "bak.exe";
#else
    return std::string(executableName) + "bak";
#endif
}

std::string newProgramHashFileName(std::string_view executableName) {
    return newProgramFileName(executableName) + ".sha256";
}

std::string newProgramHashText(std::string_view sha256) { return std::string(sha256) + "\n"; }

std::vector<UpgradeFile> upgradeFiles(std::string_view executableName, bool updaterPresent) {
    std::vector<UpgradeFile> files;
    files.push_back({FileRole::Program, programArchiveName(executableName), newProgramFileName(executableName), true});
    if (!updaterPresent)
        files.push_back({FileRole::Updater, std::string(kUpdaterArchiveName), std::string(kUpdaterFileName), true});
    return files;
}

std::string offeredVersion(const Manifest& manifest, std::string_view executableName) {
    // The lookup uses the same encoded name that upgradeFiles requests, so an offer and its
    // download refer to one manifest entry.
    return manifest.find(FileRole::Program, programArchiveName(executableName)) ? manifest.version : std::string();
}

std::optional<Version> parseVersion(std::string_view text) {
    Version version;
    std::size_t part = 0;
    std::size_t digits = 0;
    unsigned value = 0;
    for (const char c : text) {
        if (c == '.') {
            // Refuses an empty part, as in ".4" or "4..0", and a fourth dot, which would move part
            // past the end of the array.
            if (digits == 0 || part == 3)
                return std::nullopt;
            version.parts[part++] = static_cast<std::uint16_t>(value);
            digits = 0;
            value = 0;
        } else if (c >= '0' && c <= '9') {
            value = value * 10 + static_cast<unsigned>(c - '0');
            // Five digits at most keep value below 100000, so it cannot overflow before the range
            // test. Leading zeros count as digits: "00032" reads as 32, "000032" is refused.
            if (++digits > 5 || value > 65535)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    // No dot follows the last part, so it is stored after the loop. "4.0.0" stops with part at 2,
    // and "4.0.0." or an empty text with no digits; all are refused.
    if (digits == 0 || part != 3)
        return std::nullopt;
    version.parts[3] = static_cast<std::uint16_t>(value);
    return version;
}

std::string upToDateMessage(std::string_view version) {
    return "经查，" + std::string(version) + "是最新版本，无需更新！";
}

std::string updaterNotStartedMessage(std::string_view updater) {
    return "对不起，不能启动升级程序" + std::string(updater) + "，本次没有升级！";
}

UpgradeVerdict decideUpgrade(std::string_view offered, std::string_view running) {
    const UpgradeVerdict noData{UpgradeDecision::NoData, std::string(kNoNetworkDataMessage), "error"};
    if (offered.empty())
        return noData;
    // Compared as text before any parsing, so identical versions are up to date even when neither
    // has four parts. The empty test comes first, or two empty texts would match here.
    if (offered == running)
        return {UpgradeDecision::UpToDate, upToDateMessage(offered), "ok"};
    const auto offeredVersion = parseVersion(offered);
    if (!offeredVersion)
        return noData;
    // A running version that cannot be read cannot be compared: any other offer counts.
    const auto runningVersion = parseVersion(running);
    if (runningVersion && *offeredVersion <= *runningVersion)
        return {UpgradeDecision::UpToDate, upToDateMessage(running), "ok"};
    return {UpgradeDecision::Upgrade, {}, "1"};
}

std::string_view builtInReleaseKey() { return QXC_RELEASE_KEY; }

std::string releaseKey(const shell::HostSettings& settings) {
    return settings.updateKey.empty() ? std::string(builtInReleaseKey()) : settings.updateKey;
}

Result<void> unpackChecked(const std::string& archivePath, const ManifestFile& expected, const std::string& target,
                           bool executable) {
    const auto refused = [](std::string why) { return Error{std::move(why), ErrorCode::Refused}; };
    const auto archive = shell::readFileBytes(archivePath);
    if (!archive)
        return refused("missing " + archivePath);
    // Never more than the manifest allows: a larger result is not the file anyway.
    auto unpacked = shell::gunzip(*archive, expected.size);
    if (!unpacked)
        return refused(archivePath + ": " + unpacked.error());
    // The limit given to gunzip only bounds the result from above; this catches one that is too
    // short.
    if (unpacked.value().size() != expected.size)
        return refused(archivePath + " unpacks to " + std::to_string(unpacked.value().size()) + " bytes, not the " +
                       std::to_string(expected.size) + " of the " + std::string(roleName(expected.role)) + " " +
                       expected.name);
    const std::string hash = shell::sha256Hex(unpacked.value());
    // A plain text comparison, so the manifest's digits must be in the letter case that sha256Hex
    // produces.
    if (hash != expected.sha256)
        return refused(archivePath + " unpacks to SHA-256 " + hash + ", not the " + expected.sha256 + " of the " +
                       std::string(roleName(expected.role)) + " " + expected.name);
    if (!shell::writeFileAtomic(target, unpacked.value()))
        return Error{"cannot write " + target, ErrorCode::Unwritable};
    if (executable)
        ::chmod(target.c_str(), 0755);
    return {};
}

} // namespace qxc::upgrade
