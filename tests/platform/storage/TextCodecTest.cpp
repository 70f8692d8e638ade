// The codecs of the save-transfer line: base64 has exactly one accepted spelling per byte string,
// and the unpacker refuses damaged, cut, padded-out and oversized streams with a reason.
#include <gtest/gtest.h>

#include <string>

#include "platform/storage/TextCodec.h"

namespace pw {
namespace {

TEST(TextCodecTest, Base64RoundTripsEveryTailLengthAndRefusesOtherSpellings) {
    std::string bytes;
    for (int n = 0; n < 7; ++n) {
        std::string error;
        const std::string text = TextCodec::Base64Encode(bytes);
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(TextCodec::Base64Decode(text, &error), bytes) << n << ": " << error;
        bytes += static_cast<char>(0xF0 + n);
    }
    EXPECT_EQ(TextCodec::Base64Encode("hello"), "aGVsbG8=");
    const struct {
        const char* text;
        const char* reason;
    } refused[] = {
        {"aGVsbG8", "not a multiple of 4"},
        {"aGVsbG9=", "not a valid ending"},  // bits under the padding
        {"aGVsbA==", nullptr},               // fine: "hell"
        {"aGVsbB==", "not a valid ending"},
        {"aGV=bG8=", "is not base64"},        // padding inside
        {"aGVsbG8-", "\"-\" at position 8"},  // the URL alphabet is not this one
        {"a===", "is not base64"},
    };
    for (const auto& c : refused) {
        std::string error;
        const auto decoded = TextCodec::Base64Decode(c.text, &error);
        if (!c.reason) {
            EXPECT_EQ(decoded, "hell");
            continue;
        }
        EXPECT_FALSE(decoded) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
}

TEST(TextCodecTest, InflateTakesOneWholeStreamWithinItsLimit) {
    const std::string text(5000, 'x');
    const std::string packed = TextCodec::Deflate(text);
    std::string error;
    EXPECT_EQ(TextCodec::Inflate(packed, 5000, &error), text) << error;

    const struct {
        std::string stream;
        std::size_t limit;
        const char* reason;
    } refused[] = {
        {packed.substr(0, packed.size() - 3), 5000, "cut short"},
        {packed + "more", 5000, "extra bytes"},
        {"not zlib at all", 5000, "damaged"},
        {packed, 4999, "more than 4999 bytes"},
        {"", 5000, "cut short"},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(TextCodec::Inflate(c.stream, c.limit, &error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_EQ(TextCodec::Crc32("123456789"), 0xCBF43926u);  // the standard check value
}

}  // namespace
}  // namespace pw
