// The decoders of a pasted save line: any text is either decoded or refused with a reason, and
// what decodes encodes back to the same text (base64) or the unpacked bytes stay within the limit
// (zlib). Never a read out of range, never more memory than the limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/storage/TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (const auto bytes = pw::TextCodec::Base64Decode(input, &error)) {
        if (pw::TextCodec::Base64Encode(*bytes) != input) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    constexpr std::size_t kLimit = 1u << 16;
    error.clear();
    if (const auto unpacked = pw::TextCodec::Inflate(input, kLimit, &error)) {
        if (unpacked->size() > kLimit) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
