#include "core/upgrade/upgrade.h"

#include <sys/stat.h>

#include "core/shell/inifile.h"
#include "core/shell/signature.h"
#include "core/shell/textfile.h"

// The project's release public key, base64 of its 32 raw bytes, set when the build
// is configured (-DQXC_RELEASE_KEY=...).
#ifndef QXC_RELEASE_KEY
#define QXC_RELEASE_KEY ""
#endif

namespace qxc::upgrade {

namespace {

bool isUnreserved(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string percentEncoded(std::string_view text)
{
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        if (isUnreserved(c)) {
            encoded += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0xF];
        }
    }
    return encoded;
}

} // namespace

std::string programArchivePath(std::string_view executableName)
{
    return "/soft/" + percentEncoded(executableName) + ".rar";
}

std::string signaturePath(std::string_view path)
{
    return std::string(path) + std::string(kSignatureSuffix);
}

std::string newProgramFileName(std::string_view executableName)
{
#ifdef _WIN32
    return std::string(executableName) + "bak.exe";
#else
    return std::string(executableName) + "bak";
#endif
}

std::vector<UpgradeFile> upgradeFiles(std::string_view executableName, bool updaterPresent)
{
    std::vector<UpgradeFile> files;
    const std::string program = programArchivePath(executableName);
    files.push_back({program, signaturePath(program), newProgramFileName(executableName), true});
    if (!updaterPresent) {
        files.push_back({std::string(kUpdaterArchivePath), signaturePath(kUpdaterArchivePath),
                         std::string(kUpdaterFileName), true});
    }
    return files;
}

UpgradeFile versionNoticeFile()
{
    return {std::string(kVersionNoticePath), signaturePath(kVersionNoticePath), std::string(kVersionNoticeFile),
            false};
}

std::string offeredVersion(std::string_view noticeText, std::string_view executableName)
{
    return shell::iniValue(noticeText, kVersionNoticeSection, executableName);
}

std::string readOfferedVersion(const std::string& noticePath, std::string_view executableName)
{
    return shell::ReadIniValue(kVersionNoticeSection, executableName, noticePath);
}

std::optional<Version> parseVersion(std::string_view text)
{
    Version version;
    std::size_t part = 0;
    std::size_t digits = 0;
    unsigned value = 0;
    for (const char c : text) {
        if (c == '.') {
            if (digits == 0 || part == 3)
                return std::nullopt;
            version.parts[part++] = static_cast<std::uint16_t>(value);
            digits = 0;
            value = 0;
        } else if (c >= '0' && c <= '9') {
            value = value * 10 + static_cast<unsigned>(c - '0');
            if (++digits > 5 || value > 65535)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || part != 3)
        return std::nullopt;
    version.parts[3] = static_cast<std::uint16_t>(value);
    return version;
}

std::string upToDateMessage(std::string_view version)
{
    return "经查，" + std::string(version) + "是最新版本，无需更新！";
}

std::string updaterNotStartedMessage(std::string_view updater)
{
    return "对不起，不能启动升级程序" + std::string(updater) + "，本次没有升级！";
}

UpgradeVerdict decideUpgrade(std::string_view offered, std::string_view running)
{
    const UpgradeVerdict noData{UpgradeDecision::NoData, std::string(kNoNetworkDataMessage), "error"};
    if (offered.empty())
        return noData;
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

std::string_view builtInReleaseKey()
{
    return QXC_RELEASE_KEY;
}

std::string releaseKey(const shell::HostSettings& settings)
{
    return settings.updateKey.empty() ? std::string(builtInReleaseKey()) : settings.updateKey;
}

VerifiedUnpack unpackVerified(const std::string& archivePath, const std::string& signatureFile, std::string_view key,
                              const std::string& target, bool executable, std::uint64_t limit)
{
    // The archive is read once: the bytes checked are the bytes unpacked.
    const auto archive = shell::readFileBytes(archivePath);
    const auto signature = shell::readFileBytes(signatureFile);
    if (!archive || !signature)
        return {UnpackFailure::Signature, "missing " + (archive ? signatureFile : archivePath)};
    if (!shell::verifySignature(*archive, *signature, key))
        return {UnpackFailure::Signature, "bad signature on " + archivePath};
    auto unpacked = shell::gunzip(*archive, limit);
    if (!unpacked)
        return {UnpackFailure::Unpack, archivePath + ": " + unpacked.error()};
    if (!shell::writeFileAtomic(target, unpacked.value()))
        return {UnpackFailure::Unpack, "cannot write " + target};
    if (executable)
        ::chmod(target.c_str(), 0755);
    return {};
}

} // namespace qxc::upgrade
