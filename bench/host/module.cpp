/*
 * Loads a gauge module as a shared library, checks that it is one, and hands it the host's service
 * table. Gauge lookups then walk the header table inside the loaded library, and bitmaps are
 * decoded from its resources on first request and cached. Pointers to headers, symbols and
 * resource bytes lead into the library, so they are good only while the Module lives. Small
 * wrappers hide the differences between Windows and the dlopen platforms.
 */
#include "bench/host/module.h"

#include <cstring>
#include <filesystem>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace gaugebench {

std::string executable_folder()
{
#if defined(_WIN32)
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A result equal to the buffer size means the path was cut short, so it counts as a failure
    // too.
    if (n == 0 || n >= MAX_PATH)
        return ".";
    return std::filesystem::path(path).parent_path().string();
#else
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().string();
#endif
}
namespace {

void* open_library(const std::string& path, std::string& error)
{
#if defined(_WIN32)
    HMODULE h = LoadLibraryA(path.c_str());
    if (h == nullptr)
        error = "Windows error " + std::to_string(GetLastError());
    return reinterpret_cast<void*>(h);
#else
    // RTLD_NOW makes unresolved symbols fail here, with a message, and not in the middle of a
    // frame. RTLD_LOCAL keeps modules apart, since each exports the same names, such as
    // ImportTable.
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
        const char* e = dlerror();
        error = e != nullptr ? e : "unknown error";
    }
    return h;
#endif
}

void* library_symbol(void* library, const char* name)
{
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
#else
    return dlsym(library, name);
#endif
}

void close_library(void* library)
{
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(library));
#else
    dlclose(library);
#endif
}

// The top byte is widened to unsigned before its shift: 0x80 or more shifted by 24 does not fit in
// an int.
uint32_t read_u32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t read_u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// Accepts a bare bitmap header, as resources hold it, or a whole .bmp file. Every size is checked
// against the data before palette or pixels are read, and each failure throws a BenchError that
// starts with `what`. The result has one byte per pixel, top row first, whatever the source's
// depth and row order.
Bitmap decode_bitmap(const unsigned char* data, size_t size, const std::string& what)
{
    auto fail = [&](const std::string& why) { return BenchError(what + ": " + why); };
    if (data == nullptr)
        throw fail("no data");
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') {  // a .bmp file: skip its file header
        if (size < 14)
            throw fail("file header cut short");
        data += 14;
        size -= 14;
    }
    // Forty bytes cover every header field read below.
    if (size < 40)
        throw fail("bitmap header cut short (" + std::to_string(size) + " bytes)");
    const uint32_t header_size = read_u32(data);
    const int32_t width = static_cast<int32_t>(read_u32(data + 4));
    const int32_t raw_height = static_cast<int32_t>(read_u32(data + 8));
    const uint16_t bits = read_u16(data + 14);
    const uint32_t compression = read_u32(data + 16);
    uint32_t colours = read_u32(data + 32);
    if (header_size < 40 || header_size > size)
        throw fail("bad header size " + std::to_string(header_size));
    if (bits != 8 && bits != 4)
        throw fail("unsupported depth " + std::to_string(bits) + " bits per pixel (want 8 or 4)");
    if (compression != 0)
        throw fail("compressed bitmaps are not supported (compression " + std::to_string(compression) + ")");
    if (width <= 0 || width > 16384 || raw_height == 0 || raw_height < -16384 || raw_height > 16384)
        throw fail("bad size " + std::to_string(width) + "x" + std::to_string(raw_height));
    const bool top_down = raw_height < 0;
    const int height = top_down ? -raw_height : raw_height;
    // Zero stands for the full palette: 256 entries at 8 bits, 16 at 4.
    if (colours == 0)
        colours = 1u << bits;
    if (colours > (1u << bits))
        throw fail("palette of " + std::to_string(colours) + " colours for " + std::to_string(bits) + " bits");
    const size_t palette_offset = header_size;
    // Palette entries take four bytes each, and the pixels are taken to follow them directly.
    const size_t pixel_offset = palette_offset + static_cast<size_t>(colours) * 4;
    // Rows are padded to whole 32-bit words: 10 pixels at 8 bits are 80 bits, (80 + 31) / 32 = 3
    // words, so 12 bytes.
    const size_t row_bytes = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    if (pixel_offset + row_bytes * static_cast<size_t>(height) > size)
        throw fail("pixel data cut short (" + std::to_string(size) + " bytes for " + std::to_string(width) + "x" +
                   std::to_string(height) + ")");
    Bitmap b;
    b.width = width;
    b.height = height;
    // Sized for the depth, not for `colours`, so that any index a pixel can hold has an entry;
    // those the file leaves out stay black.
    b.palette.assign(1u << bits, 0);
    for (uint32_t i = 0; i < colours; ++i) {
        const unsigned char* p = data + palette_offset + i * 4;
        // Stored as blue, green, red, unused; packed as 0xRRGGBB.
        b.palette[i] = (static_cast<uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
    }
    b.indices.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // A positive height means the bottom row is stored first: with height 3, output row 0
        // comes from stored row 2.
        const int source_row = top_down ? y : height - 1 - y;
        const unsigned char* row = data + pixel_offset + row_bytes * static_cast<size_t>(source_row);
        for (int x = 0; x < width; ++x) {
            // At 4 bits the left pixel of a pair is the high half of the byte: x = 2 is the high
            // half of byte 1, x = 3 its low half.
            uint8_t index = bits == 8 ? row[x] : static_cast<uint8_t>((x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0xF);
            b.indices[static_cast<size_t>(y) * width + x] = index;
        }
    }
    return b;
}

// The destructor does not run when a constructor throws, so each check that fails after loading
// closes the library itself.
Module::Module(const std::string& path, PANELS* services) : path_(path)
{
    name_ = std::filesystem::path(path).stem().string();
    std::string error;
    handle_ = open_library(path, error);
    if (handle_ == nullptr)
        throw BenchError(path + ": cannot load the module: " + error);
    import_table_ = static_cast<GAUGESIMPORT*>(library_symbol(handle_, "ImportTable"));
    linkage_ = static_cast<GAUGESLINKAGE*>(library_symbol(handle_, "Linkage"));
    std::string missing;
    if (import_table_ == nullptr)
        missing += " ImportTable";
    if (linkage_ == nullptr)
        missing += " Linkage";
    if (!missing.empty()) {
        close_library(handle_);
        throw BenchError(path + ": not a gauge module: missing export" + missing);
    }
    if (linkage_->ModuleID != GAUGE_MODULE_ID) {
        // Copied out first, because closing the library may unmap the table it is read from.
        int32_t id = linkage_->ModuleID;
        close_library(handle_);
        throw BenchError(path + ": not a gauge module: Linkage identifier is " + std::to_string(id) +
                         ", expected 19 (0x13)");
    }
    if (import_table_->fnID != GAUGE_IMPORT_PANELS_ID) {
        int32_t id = import_table_->fnID;
        close_library(handle_);
        throw BenchError(path + ": not a gauge module: ImportTable identifier is " + std::to_string(id) +
                         ", expected 15 (0x0F)");
    }
    // Written only once both identifiers match. The module keeps this pointer, so the table must
    // outlive its use of the services.
    import_table_->PANELSentry = services;
}

Module::~Module()
{
    if (handle_ != nullptr)
        close_library(handle_);
}

// The table ends at a null pointer, not at a stored count.
std::vector<GAUGEHDR*> Module::gauge_headers() const
{
    std::vector<GAUGEHDR*> headers;
    for (GAUGEHDR* const* p = linkage_gauge_table(linkage_); *p != nullptr; ++p)
        headers.push_back(*p);
    return headers;
}

std::vector<std::string> Module::gauge_names() const
{
    std::vector<std::string> names;
    // A nameless gauge is listed as an empty string, so the names stay in step with
    // gauge_headers().
    for (GAUGEHDR* h : gauge_headers())
        names.emplace_back(h->gauge_name != nullptr ? h->gauge_name : "");
    return names;
}

// The match is exact, including case; the first of several equal names wins, and null means there
// is none.
GAUGEHDR* Module::find_gauge(const std::string& name) const
{
    for (GAUGEHDR* h : gauge_headers())
        if (h->gauge_name != nullptr && name == h->gauge_name)
            return h;
    return nullptr;
}

ResourceBytes Module::resource(uint32_t type, const char* type_name, uint32_t id) const
{
    return find_module_resource(handle_, type, type_name, id);
}

void* Module::symbol(const char* name) const { return library_symbol(handle_, name); }

// Looks only for the resource, without decoding it, so bitmap() can still throw for an id that
// passes here.
bool Module::has_bitmap(uint32_t id) const { return resource(RESOURCE_TYPE_BITMAP, nullptr, id).data != nullptr; }

const Bitmap& Module::bitmap(uint32_t id) const
{
    if (auto it = bitmap_cache_.find(id); it != bitmap_cache_.end())
        return it->second;
    ResourceBytes bytes = resource(RESOURCE_TYPE_BITMAP, nullptr, id);
    if (bytes.data == nullptr)
        throw BenchError(path_ + ": no bitmap resource " + std::to_string(id));
    // Decoding comes before the insertion, so a bitmap that fails to decode leaves no cache entry
    // and throws again next time.
    return bitmap_cache_.emplace(id, decode_bitmap(bytes.data, bytes.size, path_ + " bitmap " + std::to_string(id)))
        .first->second;
}

}  // namespace gaugebench
