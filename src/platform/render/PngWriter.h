#pragma once
// PNG files of RGBA8 pixels (rows top down, no padding).
#include <cstdint>
#include <string>

namespace pw {

// Writes to a temporary file beside `path`, flushes it to disk and renames it over `path`,
// so a reader never sees half a file. False with the reason when any step fails; the old
// file at `path` is then untouched.
bool WritePngAtomic(const std::string& path, const std::uint8_t* rgba, int width, int height,
                    std::string* error);

}  // namespace pw
