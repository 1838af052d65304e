/*
 * Turns an RGBA image into PNG bytes or a PNG file. Both entry points pass the same size check
 * before an encoder sees the pixels, and the platform decides at compile time whether libpng or
 * the zlib encoder does the work. With libpng the output gathers in a vector in memory, so a file
 * is written only after the whole encoding has succeeded.
 */
#include "bench/draw/png_writer.h"

#include "bench/host/whole_file.h"

#if !defined(_WIN32)
#include <png.h>
#endif

namespace gaugebench {
namespace {

void check_image(const Image& image)
{
    // The sides are tested first because a negative int would become a huge size_t in the product.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        throw BenchError("cannot encode an empty or malformed image (" + std::to_string(image.width) + "x" +
                         std::to_string(image.height) + ", " + std::to_string(image.rgba.size()) + " bytes)");
}

#if !defined(_WIN32)
void append_bytes(png_structp png, png_bytep data, png_size_t size)
{
    // The pointer is the `out` vector that encode_with_libpng registers with png_set_write_fn;
    // each call adds its bytes at the end.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

void flush_nothing(png_structp) {}

void ignore_warning(png_structp, png_const_charp) {}

std::vector<uint8_t> encode_with_libpng(const Image& image)
{
    std::vector<uint8_t> out;
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    // The row pointers aim into the image's own pixels, so nothing is copied; the cast is needed
    // because libpng's row type is not const.
    for (int y = 0; y < image.height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(&image.rgba[static_cast<size_t>(y) * image.width * 4]);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignore_warning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        throw BenchError("libpng: out of memory");
    }
    // No C++ object is created between here and the last libpng call, so a
    // libpng error (longjmp) skips no destructor.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw BenchError("libpng could not encode the image");
    }
    png_set_write_fn(png, &out, append_bytes, flush_nothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}
#endif

}  // namespace

std::vector<uint8_t> encode_png(const Image& image)
{
    check_image(image);
#if defined(_WIN32)
    return encode_png_zlib(image);
#else
    return encode_with_libpng(image);
#endif
}

void write_png(const std::string& path, const Image& image) { write_file_whole(path, encode_png(image)); }

}  // namespace gaugebench
