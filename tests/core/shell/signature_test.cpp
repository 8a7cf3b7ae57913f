/*
 * Checks base64 coding and the signature checks that rest on it, on strings and on files. A
 * TestKeyPair signs the data, and verifySignature takes that data with the signature and the
 * base64 public key. The signature may be raw bytes or base64 text; whatever does not fit gives
 * false.
 */
#include "core/shell/signature.h"

#include <gtest/gtest.h>

#include "../../support/releasesigning.h"
#include "core/shell/base64.h"
#include "support/tempdir.h"

namespace qxc::shell {
namespace {

using qxc::testing::TestKeyPair;

TEST(Base64, RoundTripAndStrictDecoding) {
    // Lengths 0 to 4 cover each amount of padding. The last string needs its length of 10 spelled
    // out, as it starts with a zero byte.
    for (const std::string& bytes : {std::string(), std::string("f"), std::string("fo"), std::string("foo"),
                                     std::string("foob"), std::string("\0\xff\x80 binary", 10)}) {
        const std::string text = encodeBase64(bytes);
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(decodeBase64(text), bytes) << text;
    }
    EXPECT_EQ(encodeBase64("foobar"), "Zm9vYmFy");
    // Blanks and line breaks around the text are ignored, but a blank inside it is refused below.
    EXPECT_EQ(decodeBase64("  Zm9vYg==\r\n"), "foob");

    // "Zm9vYh==" differs from the valid "Zm9vYg==" only in bits that the padding discards.
    // Refusing it leaves one accepted spelling for each byte string.
    for (const char* bad :
         {"Zm9vYg=", "Zm9vYg", "Zm9v Yg==", "Zm9vYg=a", "Zm=vYg==", "Zm9vYh==", "Zm9v!mFy", "====", "Zm9vYmFy\x80"})
        EXPECT_FALSE(decodeBase64(bad)) << bad;
}

TEST(Signature, VerifiesOnlyTheSignedDataUnderTheRightKey) {
    const TestKeyPair release;
    const TestKeyPair other;
    const std::string key = release.publicKeyBase64();
    // The length is explicit because the literal holds a zero byte, at which the string would
    // otherwise end.
    const std::string data("the new executable\0with any bytes", 33);
    const std::string signature = release.sign(data);
    ASSERT_EQ(signature.size(), kEd25519SignatureBytes);

    EXPECT_TRUE(verifySignature(data, signature, key));
    EXPECT_TRUE(verifySignature(data, encodeBase64(signature), key));
    EXPECT_TRUE(verifySignature(data, encodeBase64(signature) + "\r\n", key));
    EXPECT_TRUE(verifySignature("", release.sign(""), key));

    std::string tamperedData = data;
    // Flips a single bit and keeps the length, so only the signature check itself can notice.
    tamperedData[3] ^= 1;
    std::string tamperedSignature = signature;
    tamperedSignature[10] ^= 1;
    // Each row departs from the accepted call above in one argument. The 88 exclamation marks have
    // the length of 64 bytes in base64, so they fail by content, not by size.
    const struct {
        const char* what;
        std::string data, signature, key;
    } refused[] = {
        {"tampered data", tamperedData, signature, key},
        {"data with a byte more", data + "x", signature, key},
        {"tampered signature", data, tamperedSignature, key},
        {"another key", data, signature, other.publicKeyBase64()},
        {"signed by another key", data, other.sign(data), key},
        {"no signature", data, "", key},
        {"a signature cut short", data, signature.substr(0, 63), key},
        {"a signature too long", data, signature + "x", key},
        {"a signature that is not base64", data, std::string(88, '!'), key},
        {"no key", data, signature, ""},
        {"key of 31 bytes", data, signature, encodeBase64(std::string(31, 'k'))},
        {"key that is not base64", data, signature, "not a key"},
        {"key of zeros", data, signature, encodeBase64(std::string(32, '\0'))},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(verifySignature(c.data, c.signature, c.key)) << c.what;
}

TEST(Signature, FilesAreVerifiedWhole) {
    const TestKeyPair release;
    qxc::testing::TempDir dir;
    const std::string data = std::string(100000, 'p') + "end";
    qxc::testing::writeBytes(dir.file("qxc.rar"), data);
    qxc::testing::writeBytes(dir.file("qxc.rar.sig"), encodeBase64(release.sign(data)) + "\n");
    // Lacks only the last of 100003 bytes, so a check that read just the start of the file would
    // accept it.
    qxc::testing::writeBytes(dir.file("short.rar"), data.substr(0, data.size() - 1));

    EXPECT_TRUE(verifyFileSignature(dir.file("qxc.rar"), dir.file("qxc.rar.sig"), release.publicKeyBase64()));
    EXPECT_FALSE(verifyFileSignature(dir.file("short.rar"), dir.file("qxc.rar.sig"), release.publicKeyBase64()));
    // A file that cannot be read, signature or data, counts as not verified.
    EXPECT_FALSE(verifyFileSignature(dir.file("qxc.rar"), dir.file("missing.sig"), release.publicKeyBase64()));
    EXPECT_FALSE(verifyFileSignature(dir.file("missing.rar"), dir.file("qxc.rar.sig"), release.publicKeyBase64()));
}

} // namespace
} // namespace qxc::shell
