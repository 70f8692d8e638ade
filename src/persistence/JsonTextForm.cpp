/*
 * Turns save records into JSON text and back, decodes bytes to valid UTF-8, and wraps and unwraps
 * tagged lists. Reading passes three gates in order: nesting depth, JSON syntax, then the record's
 * members in FromJson. The first to fail supplies the error text and ends the read without a
 * record.
 */
#include "persistence/JsonTextForm.h"

#include "persistence/JsonValues.h"
#include "platform/storage/JsonDepth.h"

namespace game {
namespace {

// Length of the UTF-8 sequence starting at bytes[i], or 0 when it is not a valid one (overlong
// forms, surrogates and code points past U+10FFFF are invalid).
std::size_t ValidSequenceLength(std::string_view bytes, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one above 0x9F
        // would encode a surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // Likewise 0xF0 needs at least 0x90 to avoid an overlong form, and 0xF4 at most 0x8F to
        // stay within U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input is invalid; this test must precede the reads of
    // the later bytes.
    if (i + length > bytes.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

}  // namespace

std::string JsonTextForm::TypeTag(std::string_view typeName) {
    std::string tag = "Pebblewick.";
    tag += typeName;
    return tag;
}

std::string JsonTextForm::BytesToString(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t length = ValidSequenceLength(bytes, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD
            // Only one byte is skipped, so a valid character right after a broken sequence
            // survives: E2 82 41 becomes two U+FFFD and then "A".
            ++i;
        } else {
            out.append(bytes.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string JsonTextForm::BytesToString(const std::vector<std::uint8_t>& bytes) {
    return BytesToString(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string JsonTextForm::Serialize(const SaveFileModel& record) {
    // With the replace handler a string holding invalid UTF-8 is written with U+FFFD; the default
    // handler would throw.
    return ToJson(record).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<SaveFileModel> JsonTextForm::Deserialize(std::string_view text, std::string* error,
                                                       std::vector<std::string>* repairs) {
    if (!pw::JsonDepthAtMost(text, kMaxDepth)) {
        if (error) *error = "JSON text nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return std::nullopt;
    }
    // With exceptions off, a syntax error comes back as a discarded value, tested next.
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        if (error) *error = "not valid JSON text";
        return std::nullopt;
    }
    SaveFileModel record;
    std::string reason;
    // FromJson fills a local record, so one that was only partly read is dropped on failure and
    // does not reach the caller.
    if (!FromJson(parsed, &record, &reason, repairs)) {
        if (error) *error = reason;
        return std::nullopt;
    }
    return record;
}

nlohmann::ordered_json JsonTextForm::FloatValue(float value) {
    return json_values::WriteFloat<nlohmann::ordered_json>(value);
}

nlohmann::ordered_json JsonTextForm::DoubleValue(double value) {
    return json_values::WriteDouble<nlohmann::ordered_json>(value);
}

nlohmann::ordered_json JsonTextForm::MakeList(std::string_view elementTypeName,
                                              nlohmann::ordered_json values) {
    nlohmann::ordered_json list = nlohmann::ordered_json::object();
    list[kTypeMember] = TypeTag("List<" + std::string(elementTypeName) + ">");
    // Anything but an array is replaced by an empty one, so the result can be read back by
    // ListValues.
    list[kValuesMember] = values.is_array() ? std::move(values) : nlohmann::ordered_json::array();
    return list;
}

const nlohmann::ordered_json* JsonTextForm::ListValues(const nlohmann::ordered_json& list,
                                                       std::string_view elementTypeName, std::string* error) {
    const std::string tag = TypeTag("List<" + std::string(elementTypeName) + ">");
    try {
        // A missing type tag passes; a tag of another type throws, and the catch turns that into
        // nullptr.
        json_values::ExpectObject(list, tag, "list");
    } catch (const json_values::ReadError& e) {
        if (error) *error = e.what();
        return nullptr;
    }
    const auto it = list.find(kValuesMember);
    if (it == list.end() || !it->is_array()) {
        if (error) *error = std::string("list: missing \"") + kValuesMember + "\" array";
        return nullptr;
    }
    // Points into `list`, so it is valid only while the caller keeps that value alive and
    // unchanged.
    return &*it;
}

}  // namespace game
