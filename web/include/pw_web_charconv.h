#pragma once
// Floating-point std::to_chars / std::from_chars for the browser build: the libc++ of
// Debian 12's emscripten has them for integers only. Built on snprintf/strtod (the "C"
// locale is the only one there). The shortest form is the shortest %g that reads back as the
// same value, which is what the game relies on (a round trip), though it may choose
// exponent notation where the standard function would not. Force-included by web/web.cmake.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#if defined(__cplusplus) && defined(PEBBLEWICK_WEB)
namespace std {

namespace pw_web_detail {

inline to_chars_result Put(char* first, char* last, int written) {
    if (written < 0 || written >= last - first) return {last, errc::value_too_large};
    return {first + written, errc{}};
}

template <class F>
inline from_chars_result Parse(const char* first, const char* last, F& value) {
    // The standard forms: no leading space, no '+', no hexadecimal prefix.
    if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n')
        return {first, errc::invalid_argument};
    char buffer[512];
    const size_t size = static_cast<size_t>(last - first) < sizeof buffer - 1
                            ? static_cast<size_t>(last - first)
                            : sizeof buffer - 1;
    memcpy(buffer, first, size);
    buffer[size] = '\0';
    const char* digits = buffer[0] == '-' ? buffer + 1 : buffer;
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        value = 0;  // "0" is a valid number; the 'x' ends it
        return {first + (digits - buffer) + 1, errc{}};
    }
    char* end = nullptr;
    errno = 0;
    const double parsed = strtod(buffer, &end);
    if (end == buffer) return {first, errc::invalid_argument};
    const char* stop = first + (end - buffer);
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = static_cast<F>(parsed);
    return {stop, errc{}};
}

template <class F>
inline to_chars_result Shortest(char* first, char* last, F value, int maxDigits) {
    char buffer[64];
    int written = 0;
    for (int digits = 1; digits <= maxDigits; ++digits) {
        written = snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (static_cast<F>(strtod(buffer, nullptr)) == value) break;
    }
    if (written < 0 || written > last - first) return {last, errc::value_too_large};
    memcpy(first, buffer, static_cast<size_t>(written));
    return {first + written, errc{}};
}

inline to_chars_result Formatted(char* first, char* last, double value, chars_format format, int precision) {
    const char* pattern = format == chars_format::scientific ? "%.*e"
                          : format == chars_format::fixed    ? "%.*f"
                                                             : "%.*g";
    return Put(first, last, snprintf(first, static_cast<size_t>(last - first), pattern, precision, value));
}

}  // namespace pw_web_detail

inline to_chars_result to_chars(char* first, char* last, double value) {
    return pw_web_detail::Shortest(first, last, value, 17);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return pw_web_detail::Shortest(first, last, value, 9);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
    return pw_web_detail::Formatted(first, last, value, format, precision);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format, int precision) {
    return pw_web_detail::Formatted(first, last, value, format, precision);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return pw_web_detail::Parse(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return pw_web_detail::Parse(first, last, value);
}

}  // namespace std
#endif
