/*
 * Holds the text measurer in use, falling back to a built-in estimate, and a counter that tells
 * when it changed.
 */
#include "platform/ui/UiPainter.h"

namespace pw {
namespace {
TextMeasurer* installed = nullptr;
unsigned generation = 1;
}  // namespace

float ApproxTextMeasurer::Width(std::string_view utf8, float size, bool bold) {
    int codePoints = 0;
    // Skips UTF-8 continuation bytes, so "é" counts once: 11 pixels at size 20.
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++codePoints;
    return static_cast<float>(codePoints) * size * (bold ? 0.6f : 0.55f);
}

TextMeasurer& CurrentTextMeasurer() {
    static ApproxTextMeasurer estimate;
    return installed ? *installed : estimate;
}

void SetTextMeasurer(TextMeasurer* measurer) {
    if (measurer == installed) return;
    installed = measurer;
    ++generation;
}

unsigned TextMeasurerGeneration() {
    return generation;
}

}  // namespace pw
