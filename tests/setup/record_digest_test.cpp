#include <gtest/gtest.h>

#include <string>

#include "setup/param_ops.h"
#include "setup/record_digest.h"

namespace {

std::string Sha(const std::string& text) {
    return Sha256Hex(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The examples of FIPS 180-4, and messages around the block's length field.
TEST(RecordDigest, Sha256OfKnownMessages) {
    EXPECT_EQ(Sha(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(Sha(std::string(64, 'a')),
              "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
}

TEST(RecordDigest, TheRecordsDigestFollowsEveryByte) {
    PARAM_KV record;
    ResetToDefaults(record, kModelKv8);
    const std::string digest = RecordSha256(record);
    EXPECT_EQ(digest.size(), 64u);
    record.reserved_block2[124] ^= 1;
    EXPECT_NE(RecordSha256(record), digest);
}

}  // namespace
