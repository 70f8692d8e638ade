// The encrypted save file's parser (header, authentication, contents). Two fixed keys stand
// in for the password-derived ones, so inputs run without the slow key derivation:
// - first byte even: the rest is a whole file, decoded with both keys tried in turn; a file
//   that opens is written again and must read back the same;
// - first byte odd: the rest is the decrypted contents, encrypted under the second key and
//   decoded, which reaches the contents checks (size, nesting, JSON, object) that a mutated
//   ciphertext never passes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/SecureSaveFile.h"

namespace {

using pw::SecureSaveFile;

const std::vector<unsigned char> kKeys[] = {std::vector<unsigned char>(32, 0x42),
                                            std::vector<unsigned char>(32, 0x43)};

const std::vector<unsigned char>* KeyFor(std::size_t index, const std::vector<unsigned char>&,
                                         std::uint32_t) {
    return index < 2 ? &kKeys[index] : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<unsigned char> salt(SecureSaveFile::kSaltSize, 0x11);
    std::string bytes;
    if (data[0] & 1) {
        bytes = SecureSaveFile::EncodeText(rest, kKeys[1], salt, SecureSaveFile::kKdfIterations);
        if (bytes.empty()) __builtin_trap();
    } else {
        bytes.assign(rest);
    }

    nlohmann::json contents;
    std::string reason;
    std::size_t keyIndex = 99;
    const auto outcome = SecureSaveFile::Decode(bytes, KeyFor, &contents, &reason, &keyIndex);
    if (outcome != SecureSaveFile::ReadOutcome::Read) {
        if (reason.empty()) __builtin_trap();  // every refusal says why
        return 0;
    }
    if (keyIndex > 1 || !contents.is_object()) __builtin_trap();
    if ((data[0] & 1) && keyIndex != 1) __builtin_trap();

    const std::string again =
        SecureSaveFile::Encode(contents, kKeys[0], salt, SecureSaveFile::kKdfIterations);
    nlohmann::json reread;
    std::size_t againIndex = 99;
    if (SecureSaveFile::Decode(again, KeyFor, &reread, &reason, &againIndex) !=
            SecureSaveFile::ReadOutcome::Read ||
        againIndex != 0 || reread != contents) {
        __builtin_trap();
    }
    return 0;
}
