#include "platform/storage/TextCodec.h"

#include <zlib.h>

#include <array>
#include <new>

namespace pw {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kAlphabet: the result must equal the character's index there, so the two have to
// change together. -1 covers everything else, including '='.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::string CharName(char c) {
    // Unsigned, so that a byte of 0x80 or more cannot become a negative index into kHex. A space
    // falls outside the quoted range and shows as "byte 0x20".
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x21 && u < 0x7F) return std::string("\"") + c + "\"";
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("byte 0x") + kHex[u >> 4] + kHex[u & 0xF];
}

}  // namespace

std::string TextCodec::Deflate(std::string_view bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    const int rc =
        compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION);
    // compressBound guarantees room; only an allocation failure is left, which throws like any other.
    if (rc != Z_OK) throw std::bad_alloc();
    out.resize(size);
    return out;
}

std::optional<std::string> TextCodec::Inflate(std::string_view stream, std::size_t maxBytes,
                                              std::string* error) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        if (error) *error = "the decompressor could not start";
        return std::nullopt;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    std::string out;
    std::array<char, 16384> chunk;
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk.data());
        z.avail_out = static_cast<uInt>(chunk.size());
        rc = inflate(&z, Z_NO_FLUSH);
        const std::size_t produced = chunk.size() - z.avail_out;
        if (out.size() + produced > maxBytes) {
            inflateEnd(&z);
            if (error) *error = "the text unpacks to more than " + std::to_string(maxBytes) + " bytes";
            return std::nullopt;
        }
        out.append(chunk.data(), produced);
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;  // input used up before the end of the stream
    }
    const bool trailing = rc == Z_STREAM_END && z.avail_in != 0;
    inflateEnd(&z);
    if (rc == Z_STREAM_END && !trailing) return out;
    if (error) {
        *error = trailing                          ? "there are extra bytes after the packed data"
                 : rc == Z_BUF_ERROR || rc == Z_OK ? "the packed data is cut short"
                                                   : "the packed data is damaged";
    }
    return std::nullopt;
}

std::string TextCodec::Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts to unsigned char stop a negative char from sign-extending over the
        // neighbouring bytes.
        const std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                                static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                                static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One or two bytes remain, and the missing low bits stay zero, as Base64Decode demands.
        // "Ma" gives v = 0x4D6100, sextets 19, 22, 4, hence "TWE=".
        std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> TextCodec::Base64Decode(std::string_view text, std::string* error) {
    if (text.size() % 4 != 0) {
        if (error) *error = "its length (" + std::to_string(text.size()) + ") is not a multiple of 4";
        return std::nullopt;
    }
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int pad = 0;
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            if (c == '=' && last && k >= 2 && (k == 3 || text[i + 3] == '=')) {
                ++pad;
                v <<= 6;
                continue;
            }
            const int s = Sextet(c);
            if (s < 0 || pad > 0) {
                if (error)
                    *error = CharName(c) + " at position " + std::to_string(i + k + 1) + " is not base64";
                return std::nullopt;
            }
            v = v << 6 | static_cast<std::uint32_t>(s);
        }
        // Bits under the padding must be zero: every byte string has exactly one encoding.
        if ((pad == 1 && (v & 0xFF) != 0) || (pad == 2 && (v & 0xFFFF) != 0)) {
            if (error) *error = "its last characters before the padding are not a valid ending";
            return std::nullopt;
        }
        out += static_cast<char>(v >> 16 & 0xFF);
        if (pad < 2) out += static_cast<char>(v >> 8 & 0xFF);
        if (pad < 1) out += static_cast<char>(v & 0xFF);
    }
    return out;
}

std::uint32_t TextCodec::Crc32(std::string_view bytes) {
    // 0 is zlib's starting value, so empty input yields 0.
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

}  // namespace pw
