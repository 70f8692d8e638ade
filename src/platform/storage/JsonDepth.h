#pragma once
// Nesting depth of JSON text, measured before parsing: the JSON library's writer and some of
// its operations recurse once per level, so text nested deeper than a file needs is refused
// instead of parsed.
#include <string_view>

namespace pw {

// True when no object or array in `text` is nested more than maxDepth levels deep (the
// outermost value is level 1). Brackets inside strings do not count. Malformed text is left
// to the parser; this only counts.
inline bool JsonDepthAtMost(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > maxDepth) return false;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return true;
}

}  // namespace pw
