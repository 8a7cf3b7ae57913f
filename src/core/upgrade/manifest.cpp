/*
 * Writes a release manifest as text and reads it back strictly: a version line, then one line per
 * file with role, name, size and SHA-256. verifyManifest is the way in for a text that comes with
 * a signature; it checks the size, then the signature, and only then parses, so no field is
 * interpreted before the signature holds. parseManifest alone checks form, not origin. It stops at
 * the first bad line and returns an error naming that line, never a partly filled manifest.
 */
#include "core/upgrade/manifest.h"

#include "core/shell/sha256.h"
#include "core/shell/signature.h"
#include "core/upgrade/upgrade.h"

namespace qxc::upgrade {

namespace {

constexpr std::size_t kMaxNameLength = 255;

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '%';
}

// The allowed characters leave out slash, backslash, colon and space, so a name can neither lead
// to another folder nor split into two fields. "." and ".." consist of allowed characters and need
// their own test.
bool isFileName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength || name == "." || name == "..")
        return false;
    for (const char c : name) {
        if (!isNameChar(c))
            return false;
    }
    return true;
}

// A decimal size 1..kMaxManifestFileSize without sign or leading zero.
bool parseSize(std::string_view text, std::uint64_t& size) {
    // Twelve digits stay below 10^12, so the sum below cannot overflow 64 bits before it is
    // compared with the limit. Refusing a leading zero also refuses "0" itself. "120" builds up as
    // 1, 12, 120.
    if (text.empty() || text.size() > 12 || text.front() == '0')
        return false;
    size = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        size = size * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return size <= kMaxManifestFileSize;
}

// Splits a line at single spaces; an empty field (two spaces, a space at either
// end) makes it unusable.
std::vector<std::string_view> fields(std::string_view line) {
    // The parts are views into the line and live only as long as its text. "a  b" gives three
    // parts, the middle one empty, which then fails the caller's count or field checks.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = line.find(' ', start);
        parts.push_back(line.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
        if (space == std::string_view::npos)
            break;
        start = space + 1;
    }
    return parts;
}

Error malformed(std::string error) { return Error{std::move(error), ErrorCode::Malformed}; }

} // namespace

// These words have to stay the ones parseManifest compares with, or a written manifest could not
// be read back.
std::string_view roleName(FileRole role) { return role == FileRole::Program ? "program" : "updater"; }

// Role and name identify a file together, so the same name may appear once under each role. The
// pointer goes stale when files grows.
const ManifestFile* Manifest::find(FileRole role, std::string_view name) const {
    for (const ManifestFile& file : files) {
        if (file.role == role && file.name == name)
            return &file;
    }
    return nullptr;
}

std::string manifestText(const Manifest& manifest) {
    std::string text = "version " + manifest.version + "\n";
    for (const ManifestFile& file : manifest.files) {
        text += std::string(roleName(file.role)) + " " + file.name + " " + std::to_string(file.size) + " " +
                file.sha256 + "\n";
    }
    return text;
}

// The signature covers the domain prefix followed by the text, so a signer has to build its bytes
// the same way; a signature over the bare text does not match.
std::string manifestSignedBytes(std::string_view text) {
    return std::string(kManifestSignatureDomain) + std::string(text);
}

Result<Manifest> parseManifest(std::string_view text) {
    if (text.size() > kMaxManifestBytes)
        return malformed("the manifest is larger than " + std::to_string(kMaxManifestBytes) + " bytes");
    // With a line end as the last character, the find in the loop below always succeeds. Without
    // it, end would be npos and start would wrap to 0, reading the text again from the beginning.
    if (text.empty() || text.back() != '\n')
        return malformed("the manifest does not end with a line end");
    Manifest manifest;
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // A carriage return is dropped for parsing only; the signed bytes still include it.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::string where = "manifest line " + std::to_string(lineNumber) + ": ";
        const std::vector<std::string_view> parts = fields(line);
        if (lineNumber == 1) {
            if (parts.size() != 2 || parts[0] != "version" || !parseVersion(parts[1]))
                return malformed(where + "not \"version\" and a four-part version");
            manifest.version = std::string(parts[1]);
            continue;
        }
        if (parts.size() != 4)
            return malformed(where + "not a role, a name, a size and a SHA-256");
        ManifestFile file;
        if (parts[0] == "program")
            file.role = FileRole::Program;
        else if (parts[0] == "updater")
            file.role = FileRole::Updater;
        else
            return malformed(where + "unknown role");
        if (!isFileName(parts[1]))
            return malformed(where + "not a file name");
        file.name = std::string(parts[1]);
        if (!parseSize(parts[2], file.size))
            return malformed(where + "not a size");
        if (!shell::isSha256Hex(parts[3]))
            return malformed(where + "not a SHA-256 in lower-case hex");
        file.sha256 = std::string(parts[3]);
        // Checked before the push, since afterwards the file would find itself.
        if (manifest.find(file.role, file.name))
            return malformed(where + "the " + std::string(roleName(file.role)) + " " + file.name + " again");
        manifest.files.push_back(std::move(file));
    }
    return manifest;
}

Result<Manifest> verifyManifest(std::string_view text, std::string_view signature, std::string_view publicKeyBase64) {
    if (text.size() > kMaxManifestBytes)
        return Error{"the notice is too large to be a manifest", ErrorCode::Refused};
    if (!shell::verifySignature(manifestSignedBytes(text), signature, publicKeyBase64))
        return Error{"the manifest is not signed by the release key", ErrorCode::Refused};
    return parseManifest(text);
}

} // namespace qxc::upgrade
