#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "persistence/SaveFileModel.h"

namespace game {

// The JSON text form shared by all JSON text of the game (cloud slots, the uploaded log):
// - every object carries "$type" with the record's type tag, fields follow in declaration order;
// - a list is an object {"$type": tag, "$values": [...]};
// - maps keyed by element are objects whose member names are the element names;
// - numbers are plain JSON numbers: doubles with their exact shortest form, floats with the
//   shortest decimal that reads back as the same float, ints as integers; a non-finite double or
//   float is written as the string "NaN", "Infinity" or "-Infinity" (plain JSON has no such
//   numbers, and dropping it to null would lose the value);
// - date-times are ISO 8601 text in local time with the zone offset;
// - reading replaces what a constructor filled in: a map or sub-record read from the text holds
//   exactly what was written. A member missing from the text keeps its default; members the
//   reader does not know are ignored; anything of the wrong kind is an error naming the member.
class JsonTextForm {
public:
    JsonTextForm() = delete;

    static constexpr const char* kTypeMember = "$type";
    static constexpr const char* kValuesMember = "$values";

    // "Pebblewick.<name>"; the tag of every record written by this game.
    static std::string TypeTag(std::string_view typeName);

    static std::string Serialize(const SaveFileModel& record);
    // nullopt with *error (if given) set when the text is not a valid record.
    static std::optional<SaveFileModel> Deserialize(std::string_view text, std::string* error = nullptr,
                                                    std::vector<std::string>* repairs = nullptr);
    // Decodes bytes as UTF-8; invalid sequences become U+FFFD, so the result is always valid UTF-8.
    static std::string BytesToString(const std::vector<std::uint8_t>& bytes);
    static std::string BytesToString(std::string_view bytes);

    // The record as a JSON value (same layout as Serialize). The plain-json form is what the local
    // file stores; member order is irrelevant there.
    static nlohmann::ordered_json ToJson(const SaveFileModel& record);
    static nlohmann::json ToPlainJson(const SaveFileModel& record);
    // A record that holds none of the record's members (or is no object) is an error. A value
    // that is read but replaced (an unknown element number, a date outside the clock's range)
    // is noted in *repairs, one line naming the member, when repairs is given.
    static bool FromJson(const nlohmann::ordered_json& json, SaveFileModel* out, std::string* error,
                         std::vector<std::string>* repairs = nullptr);
    static bool FromJson(const nlohmann::json& json, SaveFileModel* out, std::string* error,
                         std::vector<std::string>* repairs = nullptr);
    // Deeper nesting than this is refused before parsing (the record needs 4 levels; the JSON
    // writer recurses once per level).
    static constexpr int kMaxDepth = 64;

    // Number conversions of the text form, for other records that use it.
    static nlohmann::ordered_json FloatValue(float value);
    static nlohmann::ordered_json DoubleValue(double value);

    // {"$type": TypeTag("List<elementTypeName>"), "$values": values}.
    static nlohmann::ordered_json MakeList(std::string_view elementTypeName, nlohmann::ordered_json values);
    // The "$values" array of a list written by MakeList; nullptr with *error set for anything else.
    static const nlohmann::ordered_json* ListValues(const nlohmann::ordered_json& list,
                                                    std::string_view elementTypeName, std::string* error);
};

}  // namespace game
