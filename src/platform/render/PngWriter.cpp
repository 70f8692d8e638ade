/*
 * Encodes RGBA pixels with libpng's simplified API in a single function that checks its input,
 * writes, syncs and renames, with every failure going out through one lambda.
 */
#include "platform/render/PngWriter.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace pw {

bool WritePngAtomic(const std::string& path, const std::uint8_t* rgba, int width, int height,
                    std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (path.empty()) return fail("no screenshot path given");
    if (!rgba || width <= 0 || height <= 0) return fail("no pixels to write");

    // The process id keeps two processes saving to the same path out of each other's way. The file
    // stays in the target's directory because a rename cannot cross file systems.
    const std::string tmp = path + ".tmp" + std::to_string(static_cast<long>(getpid()));
    FILE* file = std::fopen(tmp.c_str(), "wb");
    if (!file) return fail("cannot create '" + tmp + "': " + std::strerror(errno));

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // Rows are packed, so the stride is four components per pixel: 2160 for a width of 540.
    const bool written = png_image_write_to_stdio(&image, file, 0, rgba, width * 4, nullptr) != 0;
    const std::string pngMessage = written ? std::string() : std::string(image.message);
    png_image_free(&image);
    const bool flushed = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    // Closing runs even after a failed write, so the handle is released on every path.
    const bool closed = std::fclose(file) == 0;
    std::error_code ec;
    if (!written || !flushed || !closed) {
        std::filesystem::remove(tmp, ec);
        return fail("cannot write '" + path +
                    "': " + (written ? std::string(std::strerror(errno)) : pngMessage));
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        // The reason is copied first because the clean-up below overwrites ec.
        const std::string why = ec.message();
        std::filesystem::remove(tmp, ec);
        return fail("cannot replace '" + path + "': " + why);
    }
    return true;
}

}  // namespace pw
