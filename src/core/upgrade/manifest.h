#pragma once
// The release manifest: the version notice of the online upgrade ("/soft/gx.rar"),
// a short text that names the version offered and every file of the release with
// its role, its name on the update server, and the size and SHA-256 of the file as
// it is installed (after unpacking). The manifest alone is signed, as a whole, with
// the release key; the program and the updater are let in only when they unpack to
// exactly what the manifest names for the role they are fetched for.
//
//     version 4.0.0.33
//     program qxc.rar 1882312 3f0c…(64 hex digits)
//     updater Update.rar 201744 9a41…(64 hex digits)
//
// Lines end with LF (CR LF is taken too); fields are separated by one space. The
// first line is the version, four numbers joined by dots; then one line per file:
// role ("program" or "updater"), name (letters, digits and "-._~%", under /soft/),
// size in bytes (1 to kMaxManifestFileSize), SHA-256 in lower-case hex. A role and
// name pair appears at most once. Anything else makes the whole manifest unusable.
//
// What is signed is kManifestSignatureDomain followed by the manifest's bytes, so
// that no other signature of the release key (a file signed on its own, as the
// upgrade once did) can pass for a manifest. The signature is published beside it,
// "/soft/gx.rar.sig": an Ed25519 signature, 64 raw bytes or their base64.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/result.h"

namespace qxc::upgrade {

inline constexpr std::string_view kManifestSignatureDomain = "qxc release manifest v1\n";
// A manifest is a few lines; anything longer is not one.
inline constexpr std::size_t kMaxManifestBytes = 16 * 1024;
// The largest file a manifest may name (the unpacking limit of the upgrade).
inline constexpr std::uint64_t kMaxManifestFileSize = 256ull << 20;

enum class FileRole { Program, Updater };
std::string_view roleName(FileRole role);

struct ManifestFile {
    FileRole role = FileRole::Program;
    std::string name;       // the file's name under /soft/ on the update server
    std::uint64_t size = 0; // bytes of the installed (unpacked) file
    std::string sha256;     // of the installed file, 64 lower-case hex digits
};

struct Manifest {
    std::string version; // four numbers joined by dots
    std::vector<ManifestFile> files;

    // The entry for role under name; null when the manifest has none.
    const ManifestFile* find(FileRole role, std::string_view name) const;
};

// The text of a manifest (what scripts/publish-update.sh writes).
std::string manifestText(const Manifest& manifest);

// The bytes the release key signs for a manifest text.
std::string manifestSignedBytes(std::string_view text);

// Parses a manifest text without looking at any signature: Malformed, saying why for
// a log, when it is not a manifest of this form.
Result<Manifest> parseManifest(std::string_view text);

// Checks signature over kManifestSignatureDomain + text against the release key and
// only then reads the text: Refused when it is not signed by the release key as a
// manifest (or there is no key, no signature); Malformed when it is signed but not a
// manifest of this form (the release itself is broken).
Result<Manifest> verifyManifest(std::string_view text, std::string_view signature, std::string_view publicKeyBase64);

} // namespace qxc::upgrade
