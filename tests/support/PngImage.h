#pragma once
// Pictures the game wrote (screenshots, charts), read back with libpng directly, independent of
// the writer under test. Header-only, so the platform tests use it without linking the game.
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pwtest {

// 8-bit RGBA pixels, rows top to bottom.
struct RgbaImage {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* at(int x, int y) const {
        const auto row = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        return &rgba[(row + static_cast<std::size_t>(x)) * 4];
    }
};

// False when the file is missing or not a PNG libpng can read.
inline bool ReadPng(const std::string& path, RgbaImage& out) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    img.format = PNG_FORMAT_RGBA;
    out.w = static_cast<int>(img.width);
    out.h = static_cast<int>(img.height);
    out.rgba.resize(PNG_IMAGE_SIZE(img));
    return png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

}  // namespace pwtest
