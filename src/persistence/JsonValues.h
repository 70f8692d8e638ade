#pragma once
// Value conversions of the JSON text form, shared by the writers and readers of the records.
// Internal to persistence: other code goes through JsonTextForm.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace game::json_values {

// Raised by the readers with the path of the offending member; caught at the top and turned into
// a return value.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void Fail(const std::string& path, const std::string& what) {
    throw ReadError(path + ": " + what);
}

template <class Json>
std::string KindOf(const Json& value) {
    return value.type_name();
}

inline const char* NonFiniteText(double value) {
    if (std::isnan(value)) return "NaN";
    return value > 0 ? "Infinity" : "-Infinity";
}

// The shortest decimal that reads back as `value` when parsed as a double and narrowed to float,
// so 0.1f is written as 0.1 and not as 0.10000000149011612.
inline double FloatAsDouble(float value) {
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double wide = 0;
    if (written.ec == std::errc{} && std::from_chars(buffer, written.ptr, wide).ec == std::errc{} &&
        static_cast<float>(wide) == value) {
        return wide;
    }
    return static_cast<double>(value);
}

template <class Json>
Json WriteDouble(double value) {
    if (!std::isfinite(value)) return Json(NonFiniteText(value));
    return Json(value);
}

template <class Json>
Json WriteFloat(float value) {
    if (!std::isfinite(value)) return Json(NonFiniteText(value));
    return Json(FloatAsDouble(value));
}

template <class Json>
double ReadDouble(const Json& value, const std::string& path) {
    if (value.is_number()) return value.template get<double>();
    if (value.is_string()) {
        const auto& text = value.template get_ref<const typename Json::string_t&>();
        if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
        if (text == "Infinity") return std::numeric_limits<double>::infinity();
        if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
    }
    Fail(path, "expected a number, found " + KindOf(value));
}

template <class Json>
float ReadFloat(const Json& value, const std::string& path) {
    return static_cast<float>(ReadDouble(value, path));
}

template <class Json>
std::int32_t ReadInt(const Json& value, const std::string& path) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto u = value.template get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                return static_cast<std::int32_t>(u);
            }
        } else {
            const auto i = value.template get<std::int64_t>();
            if (i >= std::numeric_limits<std::int32_t>::min() &&
                i <= std::numeric_limits<std::int32_t>::max()) {
                return static_cast<std::int32_t>(i);
            }
        }
        Fail(path, "integer out of the 32-bit range");
    }
    if (value.is_number_float()) {
        const double d = value.template get<double>();
        if (std::trunc(d) == d && d >= std::numeric_limits<std::int32_t>::min() &&
            d <= std::numeric_limits<std::int32_t>::max()) {
            return static_cast<std::int32_t>(d);
        }
        Fail(path, "expected a 32-bit integer, found " + value.dump());
    }
    Fail(path, "expected an integer, found " + KindOf(value));
}

template <class Json>
bool ReadBool(const Json& value, const std::string& path) {
    if (value.is_boolean()) return value.template get<bool>();
    if (value.is_number()) return value.template get<double>() != 0;
    Fail(path, "expected true or false, found " + KindOf(value));
}

template <class Json>
std::optional<std::string> ReadOptionalString(const Json& value, const std::string& path) {
    if (value.is_null()) return std::nullopt;
    if (value.is_string()) return value.template get<std::string>();
    Fail(path, "expected a string or null, found " + KindOf(value));
}

// Checks that `value` is an object and that its type tag, when present, is `tag`.
template <class Json>
void ExpectObject(const Json& value, const std::string& tag, const std::string& path) {
    if (!value.is_object()) Fail(path, "expected an object of type " + tag + ", found " + KindOf(value));
    const auto it = value.find("$type");
    if (it == value.end()) return;
    if (!it->is_string() || it->template get_ref<const typename Json::string_t&>() != tag) {
        Fail(path, "type tag is " + it->dump() + ", expected \"" + tag + "\"");
    }
}

}  // namespace game::json_values
