// artgen: draws every bitmap of one gauge module and writes, into a folder,
// the BMP files by id, the module's other resources, a Windows resource
// script that links them into the .gau, and a C++ source that embeds the
// same bytes into the native .so. The output is the same byte for byte on
// every run.
#include "artwork.h"
#include "bmp_writer.h"

#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

// Goes to standard output for --help and to standard error, with exit code 2, when the arguments
// are wrong.
const char* const usage_text =
    "usage: artgen --module NAME --out DIR\n"
    "       artgen --list\n"
    "Draws the bitmaps and writes the resources of one gauge module\n"
    "(panel_gauges, landing_gauges, pressure_gauges, timepiece_gauges, panel_link) into DIR:\n"
    "  <id>.bmp            every bitmap, Windows BMP with a palette\n"
    "  <type>_<id>.bin     every other resource (the warning sound)\n"
    "  <module>.rc         resource script for the Windows build\n"
    "  <module>_resources.cpp  the embedded resource directory for the native build\n"
    "Options: --preview DIR also writes every bitmap as <id>.png into DIR\n"
    "(transparent pixels shown as a magenta checkerboard).\n";

// Maps a module name, matched exactly, to its catalogue. The paint functions in the result have
// not run yet, so --list can call this without drawing anything.
artgen::ModuleArtwork artwork_for(const std::string& module)
{
    if (module == "panel_gauges")
        return artgen::panel_gauges_artwork();
    if (module == "landing_gauges")
        return artgen::landing_gauges_artwork();
    if (module == "pressure_gauges")
        return artgen::pressure_gauges_artwork();
    if (module == "timepiece_gauges")
        return artgen::timepiece_gauges_artwork();
    if (module == "panel_link")
        return artgen::panel_link_artwork();
    throw std::runtime_error("unknown module '" + module +
                             "' (known: panel_gauges, landing_gauges, pressure_gauges, timepiece_gauges, panel_link)");
}

// Replaces the whole file. A failed open also leaves the stream in a failed state, so the single
// test after the write reports that too.
void write_file(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// Leaves a file with the same content untouched, so its timestamp stays put and a build that goes
// by timestamps does not redo work. A missing file fails to open and is simply written.
void write_text_if_changed(const fs::path& path, const std::string& text)
{
    // Binary mode on both the read and the write, so the comparison sees the stored bytes without
    // newline translation.
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::ostringstream old;
        old << in.rdbuf();
        if (old.str() == text)
            return;
    }
    write_file(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Runs one catalogue entry's paint function on a new transparent surface and returns the complete
// BMP file, file header included. Every failure is thrown with the module and bitmap id in front,
// since the painters and the encoder know neither.
std::vector<uint8_t> paint_bitmap(const std::string& module, const artgen::Bitmap& bitmap)
{
    const std::string what = module + ": bitmap " + std::to_string(bitmap.id);
    if (bitmap.width <= 0 || bitmap.height <= 0)
        throw std::runtime_error(what + ": bad size " + std::to_string(bitmap.width) + "x" +
                                 std::to_string(bitmap.height));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height);
    cairo_t* cr = cairo_create(surface);
    // An entry without a paint function stays fully transparent; calling an empty std::function
    // would throw.
    if (bitmap.paint)
        bitmap.paint(cr);
    // A cairo context keeps its first error and ignores later drawing, so one check after painting
    // covers every call. The status must be read before the context is destroyed.
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        throw std::runtime_error(what + ": drawing failed: " + cairo_status_to_string(status));
    }
    std::vector<uint8_t> bytes;
    // The encoder throws, for instance, when a 4-bit picture needs more than 16 colours. The
    // surface is a plain C handle, so it has to be released here before the error goes on.
    try {
        bytes = artgen::encode_bmp(surface, bitmap.bits_per_pixel);
    } catch (const std::exception& e) {
        cairo_surface_destroy(surface);
        throw std::runtime_error(what + ": " + e.what());
    }
    cairo_surface_destroy(surface);
    return bytes;
}

// A PNG of exactly what the BMP holds (palette colours; transparent black
// shown as a checkerboard), for looking at the artwork.
void write_preview(const fs::path& path, const std::vector<uint8_t>& bmp)
{
    auto u32 = [&](size_t at) {
        return uint32_t(bmp[at]) | uint32_t(bmp[at + 1]) << 8 | uint32_t(bmp[at + 2]) << 16 | uint32_t(bmp[at + 3]) << 24;
    };
    // Fixed offsets in the BMP headers: width at 18, height at 22, bits per pixel at 28, start of
    // the pixels at 10. The palette follows the 14-byte file header and the 40-byte info header.
    const int width = static_cast<int>(u32(18)), height = static_cast<int>(u32(22));
    const int bits = bmp[28];
    const size_t palette_at = 14 + 40, pixels_at = u32(10);
    // BMP rows are padded to a multiple of four bytes. A 25-pixel row at 8 bits is 200 bits: (200
    // + 31) / 32 = 7 words, so 28 bytes.
    const size_t row_bytes = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // The BMP stores its bottom row first, so the top row of the preview comes from the last
        // stored one.
        const uint8_t* row = &bmp[pixels_at + static_cast<size_t>(height - 1 - y) * row_bytes];
        auto* out = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            // At 4 bits a byte holds two pixels, the left one in the high half: x = 3 reads the
            // low half of byte 1.
            const int index = bits == 8 ? row[x] : (x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0xF);
            const uint8_t* p = &bmp[palette_at + static_cast<size_t>(index) * 4];
            // Palette entries are stored blue, green, red, unused.
            uint32_t rgb = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            // Index 0 is the transparent colour, shown as squares of 4 by 4 pixels in two shades
            // of magenta.
            if (index == 0)
                rgb = ((x / 4 + y / 4) % 2) ? 0xFF40FF : 0xC020C0;
            out[x] = rgb;
        }
    }
    // Cairo must be told that the pixels were changed behind its back before it reads them again.
    cairo_surface_mark_dirty(surface);
    cairo_surface_write_to_png(surface, path.string().c_str());
    cairo_surface_destroy(surface);
}

// Prepares a path for the quoted strings of the generated files. generic_string gives forward
// slashes, so Windows separators need no escaping.
std::string escape_path(const fs::path& p)
{
    std::string s;
    for (char c : p.generic_string()) {
        if (c == '"' || c == '\\')
            s += '\\';
        s += c;
    }
    return s;
}

void generate_module(const std::string& module, const fs::path& out_dir, const std::string& preview_dir)
{
    const artgen::ModuleArtwork art = artwork_for(module);
    fs::create_directories(out_dir);
    // The generated files name the resources by absolute path, so they resolve whatever folder the
    // compilers run in.
    const fs::path dir = fs::absolute(out_dir);

    // Sorts by id, so the output does not depend on the catalogue's order: add_adf_art adds 9872
    // after 13717, yet 9872 is written first. The pointers refer into art, which must outlive the
    // map unchanged.
    std::map<uint32_t, const artgen::Bitmap*> by_id;
    for (const auto& b : art.bitmaps)
        if (!by_id.emplace(b.id, &b).second)
            throw std::runtime_error(module + ": bitmap id " + std::to_string(b.id) + " listed twice");

    std::ostringstream rc;
    std::ostringstream embed;
    std::ostringstream table;
    rc << "// Generated by artgen: the resources of " << module << ".\n";
    embed << "// Generated by artgen: the resources of " << module << ", embedded.\n"
          << "#include \"frame/gauge_module.h\"\n\n";
    size_t count = 0;
    // A checksum of every resource's bytes goes into the embedding source, so
    // that it changes (and the module is rebuilt) whenever a bitmap does: the
    // build cannot see the files that .incbin pulls in.
    uint64_t checksum = 1469598103934665603ull;
    // The running value carries over from one resource to the next, so the order in which they are
    // added matters as well as their bytes.
    auto add_to_checksum = [&checksum](const std::vector<uint8_t>& bytes) {
        for (uint8_t b : bytes)
            checksum = (checksum ^ b) * 1099511628211ull;
    };

    for (const auto& [id, bitmap] : by_id) {
        const std::vector<uint8_t> bytes = paint_bitmap(module, *bitmap);
        add_to_checksum(bytes);
        if (!preview_dir.empty()) {
            fs::create_directories(preview_dir);
            write_preview(fs::path(preview_dir) / (std::to_string(id) + ".png"), bytes);
        }
        const fs::path file = dir / (std::to_string(id) + ".bmp");
        // A missing file reads as empty, which differs from any encoded bitmap, so it gets
        // written.
        std::ifstream existing(file, std::ios::binary);
        std::vector<uint8_t> old((std::istreambuf_iterator<char>(existing)), std::istreambuf_iterator<char>());
        if (old != bytes)
            write_file(file, bytes);
        rc << id << " BITMAP \"" << escape_path(file) << "\"\n";
        // Windows keeps a bitmap resource without the 14-byte file header.
        embed << "asm(\".section .rodata\\n.balign 4\\nres_bitmap_" << id << ": .incbin \\\""
              << escape_path(file) << "\\\", " << artgen::BMP_FILE_HEADER_BYTES << "\\n.previous\");\n"
              << "extern \"C\" const unsigned char res_bitmap_" << id << "[];\n";
        // The size must leave out the same 14 bytes that .incbin skips above, or the directory
        // entry would run past the data.
        table << "    {RESOURCE_TYPE_BITMAP, nullptr, " << id << ", "
              << bytes.size() - artgen::BMP_FILE_HEADER_BYTES << ", res_bitmap_" << id << "},\n";
        ++count;
    }
    // Raw resources follow in catalogue order and are found by type name instead of a numeric
    // type, hence the 0 in their table rows.
    for (const auto& raw : art.raw) {
        const fs::path file = dir / (raw.type_name + "_" + std::to_string(raw.id) + ".bin");
        write_file(file, raw.bytes);
        add_to_checksum(raw.bytes);
        rc << raw.id << " " << raw.type_name << " \"" << escape_path(file) << "\"\n";
        // The type name becomes part of an assembler and C symbol, so it may hold only characters
        // valid in an identifier.
        embed << "asm(\".section .rodata\\n.balign 4\\nres_" << raw.type_name << "_" << raw.id
              << ": .incbin \\\"" << escape_path(file) << "\\\"\\n.previous\");\n"
              << "extern \"C\" const unsigned char res_" << raw.type_name << "_" << raw.id << "[];\n";
        table << "    {0, \"" << raw.type_name << "\", " << raw.id << ", " << raw.bytes.size() << ", res_"
              << raw.type_name << "_" << raw.id << "},\n";
        ++count;
    }
    char sum[32];
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(checksum));
    // When a picture is redrawn at the same size, this line is the only text that differs, and it
    // is what makes write_text_if_changed replace the source.
    embed << "\n// resource checksum " << sum << "\n";
    // A const object at namespace scope is local to its file in C++; the extern declaration ahead
    // of the definition gives the directory external linkage.
    embed << "\nstatic const EmbeddedResource embedded_resources[] = {\n"
          << table.str() << "};\n\n"
          << "extern \"C\" {\nGAUGE_EXPORT extern const EmbeddedResourceDirectory gauge_resource_directory;\n"
          << "const EmbeddedResourceDirectory gauge_resource_directory = {" << count << ", embedded_resources};\n}\n";
    // Written last, once every file they name exists. An exception earlier leaves the previous
    // scripts in place.
    write_text_if_changed(dir / (module + ".rc"), rc.str());
    write_text_if_changed(dir / (module + "_resources.cpp"), embed.str());
}

}  // namespace

// Returns 0 on success, 1 when generation fails and 2 for wrong arguments.
int main(int argc, char** argv)
{
    std::string module;
    std::string out;
    std::string preview;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << usage_text;
            return 0;
        }
        if (arg == "--list") {
            for (const char* m : {"panel_gauges", "landing_gauges", "pressure_gauges", "timepiece_gauges", "panel_link"}) {
                const auto art = artwork_for(m);
                for (const auto& b : art.bitmaps)
                    std::cout << m << " " << b.id << " " << b.width << "x" << b.height << " " << b.bits_per_pixel
                              << "bpp\n";
                for (const auto& r : art.raw)
                    std::cout << m << " " << r.type_name << " " << r.id << " " << r.bytes.size() << " bytes\n";
            }
            return 0;
        }
        // An option given last, without a value, fails this test and is reported as an unknown
        // argument. A repeated option overrides the earlier one.
        if ((arg == "--module" || arg == "--out" || arg == "--preview") && i + 1 < argc) {
            (arg == "--module" ? module : arg == "--out" ? out : preview) = argv[++i];
            continue;
        }
        std::cerr << "artgen: unknown argument '" << arg << "'\n" << usage_text;
        return 2;
    }
    // Only --preview may be left out; an empty preview folder turns the PNG output off.
    if (module.empty() || out.empty()) {
        std::cerr << usage_text;
        return 2;
    }
    try {
        generate_module(module, out, preview);
    } catch (const std::exception& e) {
        std::cerr << "artgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
