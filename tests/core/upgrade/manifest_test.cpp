/*
 * Checks the text form of a release manifest and the signature over it. release() supplies a
 * sample that manifestText writes out and parseManifest reads back, and a table of near misses
 * shows how strict the reader is. The signature test signs manifestSignedBytes(text), not the bare
 * text, and hands text, signature and public key to verifyManifest. Two error codes are kept apart
 * throughout: Malformed for text that does not have the form, Refused for a signature that does
 * not hold.
 */
#include "core/upgrade/manifest.h"

#include <gtest/gtest.h>

#include "../../support/releasesigning.h"
#include "core/shell/base64.h"
#include "core/shell/sha256.h"

namespace qxc::upgrade {
namespace {

using qxc::testing::gzipMember;
using qxc::testing::TestKeyPair;

// These are hashes of short stand-alone words, not of archives; the parser sees only their form.
const std::string kProgramHash = shell::sha256Hex("program");
const std::string kUpdaterHash = shell::sha256Hex("updater");

// The order of the files matters, since the expected text lists the program line before the
// updater line.
Manifest release() {
    return {"4.0.0.33",
            {{FileRole::Program, "qxc.rar", 1882312, kProgramHash},
             {FileRole::Updater, "Update.rar", 201744, kUpdaterHash}}};
}

TEST(Manifest, TextReadsBackAsWritten) {
    const std::string text = manifestText(release());
    EXPECT_EQ(text, "version 4.0.0.33\nprogram qxc.rar 1882312 " + kProgramHash + "\nupdater Update.rar 201744 " +
                        kUpdaterHash + "\n");
    const Result<Manifest> check = parseManifest(text);
    ASSERT_TRUE(check.ok()) << check.error();
    EXPECT_EQ(check->version, "4.0.0.33");
    ASSERT_EQ(check->files.size(), 2u);
    const ManifestFile* program = check->find(FileRole::Program, "qxc.rar");
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->size, 1882312u);
    EXPECT_EQ(program->sha256, kProgramHash);
    // A file is found only under the role it is named for.
    EXPECT_EQ(check->find(FileRole::Updater, "qxc.rar"), nullptr);
    EXPECT_EQ(check->find(FileRole::Program, "Update.rar"), nullptr);

    // CR LF line ends read the same.
    std::string crlf;
    // Each line feed becomes a carriage return and a line feed, and other characters are copied as
    // they are.
    for (const char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_TRUE(parseManifest(crlf).ok());
    // A version alone names no file.
    EXPECT_TRUE(parseManifest("version 4.0.0.33\n").ok());
}

// Only a to f change, so the result is the same hash value in the spelling that the manifest does
// not accept.
std::string upper(std::string text) {
    for (char& c : text)
        c = (c >= 'a' && c <= 'f') ? static_cast<char>(c - 'a' + 'A') : c;
    return text;
}

TEST(Manifest, AnythingButTheFormIsUnusable) {
    // The leading blank lets a role word be put straight in front, as in "program" + file. Cases
    // about spacing, name, size or hash spell out the whole line instead, so that one detail
    // differs from a good line.
    const std::string file = " qxc.rar 10 " + kProgramHash + "\n";
    const std::string head = "version 4.0.0.33\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"no line end at the end", "version 4.0.0.33"},
        {"no version line", "program" + file},
        {"a bad version", "version 4.0.0\n"},
        {"the version twice", head + head},
        {"an old INI notice", "[更新]\r\nqxc=4.0.0.33\r\n"},
        {"unknown role", head + "plugin" + file},
        {"two spaces", head + "program  qxc.rar 10 " + kProgramHash + "\n"},
        {"a trailing space", head + "program qxc.rar 10 " + kProgramHash + " \n"},
        {"a blank line", head + "\n"},
        {"a path for a name", head + "program ../qxc.rar 10 " + kProgramHash + "\n"},
        {"a dot-dot name", head + "program .. 10 " + kProgramHash + "\n"},
        {"a size of 0", head + "program qxc.rar 0 " + kProgramHash + "\n"},
        {"a leading zero", head + "program qxc.rar 010 " + kProgramHash + "\n"},
        {"a negative size", head + "program qxc.rar -10 " + kProgramHash + "\n"},
        {"a size beyond the limit", head + "program qxc.rar 999999999999 " + kProgramHash + "\n"},
        {"an upper-case hash", head + "program qxc.rar 10 " + upper(kProgramHash) + "\n"},
        {"a short hash", head + "program qxc.rar 10 " + kProgramHash.substr(1) + "\n"},
        {"the same file twice", head + "program" + file + "program" + file},
        {"a NUL", head + "program qxc.rar 10 " + kProgramHash + "\n" + std::string(1, '\0') + "\n"},
        {"too long", head + std::string(kMaxManifestBytes, '#') + "\n"},
    };
    // Each bad text must give the same code and also a non-empty error text. The NUL case builds
    // its byte with std::string(1, '\0'), because a plain literal would end at that byte when
    // appended.
    for (const auto& c : cases) {
        const Result<Manifest> check = parseManifest(c.text);
        EXPECT_EQ(check.code(), ErrorCode::Malformed) << c.what;
        EXPECT_FALSE(check.error().empty()) << c.what;
    }
    // The same name under both roles is two entries.
    EXPECT_TRUE(parseManifest(head + "program" + file + "updater" + file).ok());
}

TEST(Manifest, OnlyASignatureOfTheReleaseKeyOverTheDomainAndTheWholeTextCounts) {
    // Two separate key pairs: key plays the release key, and stranger makes signatures that are
    // well formed but belong to another key.
    const TestKeyPair key;
    const TestKeyPair stranger;
    const std::string text = manifestText(release());
    // The signature is made over the bytes with the domain added. The first good check passes it
    // raw, the second as Base64 text.
    const std::string signature = key.sign(manifestSignedBytes(text));

    const Result<Manifest> good = verifyManifest(text, signature, key.publicKeyBase64());
    ASSERT_TRUE(good.ok()) << good.error();
    EXPECT_EQ(good->version, "4.0.0.33");
    // Base64 of the signature, with a line end, as well.
    EXPECT_TRUE(verifyManifest(text, shell::encodeBase64(signature) + "\n", key.publicKeyBase64()).ok());

    std::string changed = text;
    // "version " takes 8 characters, so index 8 is the first digit of the version. The text still
    // parses, which leaves the signature as the reason for refusal.
    changed[8] = '5'; // version 5.0.0.33
    // The old scheme signed a notice's gzip stream on its own: no such signature
    // passes for a manifest, however the text and the stream relate.
    const std::string oldNotice = gzipMember("[更新]\r\nqxc=4.0.0.33\r\n");
    const struct {
        const char* what;
        std::string text, signature, key;
    } refused[] = {
        {"changed after signing", changed, signature, key.publicKeyBase64()},
        {"signed without the domain", text, key.sign(text), key.publicKeyBase64()},
        {"a stranger's key", text, stranger.sign(manifestSignedBytes(text)), key.publicKeyBase64()},
        {"an old signed notice", oldNotice, key.sign(oldNotice), key.publicKeyBase64()},
        {"no signature", text, "", key.publicKeyBase64()},
        {"no key", text, signature, ""},
    };
    // The old notice is no manifest either, yet the code is Refused and not Malformed: the
    // signature is judged before the text is parsed.
    for (const auto& c : refused)
        EXPECT_EQ(verifyManifest(c.text, c.signature, c.key).code(), ErrorCode::Refused) << c.what;

    // Signed as a manifest, but not one: the release is broken, not forged.
    const std::string broken = "version 4.0.0.33\nprogram qxc.rar\n";
    // Here the signature holds for the broken text, so parsing is reached and its own code comes
    // back. The program line lacks size and hash.
    EXPECT_EQ(verifyManifest(broken, key.sign(manifestSignedBytes(broken)), key.publicKeyBase64()).code(),
              ErrorCode::Malformed);
}

} // namespace
} // namespace qxc::upgrade
