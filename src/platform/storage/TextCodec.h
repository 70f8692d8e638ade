#pragma once
// Byte codecs for text meant to be copied by hand (the save-transfer line): zlib compression,
// standard base64 and CRC-32. Decoding is strict and bounded, so text pasted from anywhere can
// only fail with a reason, never exhaust memory.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pw {

class TextCodec {
public:
    TextCodec() = delete;

    // zlib stream at the best compression.
    static std::string Deflate(std::string_view bytes);
    // The bytes of one complete zlib stream with nothing after it; nullopt with *error set when
    // the stream is damaged, cut short, followed by more bytes or would exceed maxBytes.
    static std::optional<std::string> Inflate(std::string_view stream, std::size_t maxBytes,
                                              std::string* error);

    // RFC 4648 base64 with padding, no line breaks.
    static std::string Base64Encode(std::string_view bytes);
    // Accepts only the standard alphabet with correct padding (length a multiple of 4);
    // nullopt with *error naming the first bad character or the bad length.
    static std::optional<std::string> Base64Decode(std::string_view text, std::string* error);

    // CRC-32 (the zlib/PNG polynomial).
    static std::uint32_t Crc32(std::string_view bytes);
};

}  // namespace pw
