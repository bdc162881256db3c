/*
 * Checks TSha256 against known digests, with one hasher reused for every vector, so each Final
 * must leave it ready for a new message, and pieces given to several Update calls, an empty one
 * among them, must hash as their concatenation.
 */
#include "platform/TSha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarzel {
namespace {

// Pieces go to Update in order; an empty list hashes the empty message.
struct TVector {
    std::vector<std::string> Pieces;
    const char* Hex;
};

// FIPS 180-2 examples, and the second one fed in uneven pieces.
const TVector Vectors[] = {
    {{}, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {{"abc"}, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {{"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"},
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {{"abcdbcdecdefdefgefghfghig", "", "h", "ijhijkijkljklmklmnlmnomnopnopq"},
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
};

TEST(TSha256, KnownDigestsAndAFreshStartAfterEachFinal) {
    TSha256 sha;
    for (const TVector& vector : Vectors) {
        for (const std::string& piece : vector.Pieces) {
            sha.Update(piece.data(), piece.size());
        }
        // A Final that did not start afresh would spoil the digest of every later vector.
        EXPECT_EQ(sha.Final(), vector.Hex);
    }
}

TEST(TSha256, AMillionLettersInLargePieces) {
    TSha256 sha;
    const std::string block(250'000, 'a');
    for (int i = 0; i < 4; ++i) {
        sha.Update(block.data(), block.size());
    }
    EXPECT_EQ(sha.Final(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

}  // namespace
}  // namespace quarzel
