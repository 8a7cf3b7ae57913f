/*
 * Checks SHA-256 against known digests, given whole or in pieces, and the test for a digest's
 * written form.
 */
#include "core/shell/sha256.h"

#include <gtest/gtest.h>

namespace qxc::shell {
namespace {

TEST(Sha256, KnownDigestsWholeAndInPieces) {
    // FIPS 180-4 examples.
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string million(1000000, 'a');
    EXPECT_EQ(sha256Hex(million), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    Sha256 pieces;
    // 4099 is 64 times 64 plus 3, so the pieces drift across the hash's 64-byte blocks. substr
    // shortens the last piece to 3943 bytes.
    for (std::size_t at = 0; at < million.size(); at += 4099)
        pieces.add(std::string_view(million).substr(at, 4099));
    EXPECT_EQ(pieces.hex(), sha256Hex(million));
}

TEST(Sha256, HexFormIsSixtyFourLowerCaseDigits) {
    EXPECT_TRUE(isSha256Hex(sha256Hex("x")));
    // Apart from the three wrong lengths, these have 64 characters and fail only by their content.
    for (const std::string& bad : {std::string(), std::string(63, 'a'), std::string(65, 'a'), std::string(64, 'A'),
                                   std::string(64, 'g'), std::string(63, 'a') + " "})
        EXPECT_FALSE(isSha256Hex(bad)) << bad;
}

} // namespace
} // namespace qxc::shell
