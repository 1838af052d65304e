// A loaded gauge module: the library handle (dlopen natively, LoadLibrary on
// Windows), its ImportTable and Linkage, its gauge table and its resources.
#pragma once

#include "frame/gauge_module.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace gaugebench {

// Every error the bench reports: what went wrong, naming the file and value.
class BenchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The folder of the running program: where gaugebench looks for the modules
// and the demo unless told otherwise ("." when it cannot be told).
std::string executable_folder();

// A decoded palette bitmap (8 or 4 bits per pixel) as the renderer uses it.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    std::vector<uint8_t> indices;   // top-down rows, one palette index per pixel
    uint32_t rgb_at(int x, int y) const { return palette[indices[static_cast<size_t>(y) * width + x]]; }
    bool transparent_at(int x, int y) const { return rgb_at(x, y) == 0; }  // pure black
};

// Parses a bitmap resource (a DIB without the file header) or a .bmp file
// (with it). Throws BenchError naming `what` on malformed input.
Bitmap decode_bitmap(const unsigned char* data, size_t size, const std::string& what);

class Module {
public:
    // Loads the file and checks that it is a gauge module; the service table
    // is written into its ImportTable before anything in it is called.
    Module(const std::string& path, PANELS* services);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    const std::string& path() const { return path_; }
    const std::string& name() const { return name_; }  // file name without folder and extension
    GAUGESIMPORT* import_table() const { return import_table_; }
    GAUGESLINKAGE* linkage() const { return linkage_; }
    RESOURCE_HANDLE resource_handle() const { return handle_; }
    std::vector<GAUGEHDR*> gauge_headers() const;
    std::vector<std::string> gauge_names() const;
    GAUGEHDR* find_gauge(const std::string& name) const;  // exact match, or null

    // Any other exported symbol of the module, or null.
    void* symbol(const char* name) const;

    // Resources, through the module's own lookup path.
    ResourceBytes resource(uint32_t type, const char* type_name, uint32_t id) const;
    // The bitmap at an id, decoded; throws BenchError when missing or bad.
    const Bitmap& bitmap(uint32_t id) const;
    bool has_bitmap(uint32_t id) const;

private:
    std::string path_;
    std::string name_;
    RESOURCE_HANDLE handle_ = nullptr;
    GAUGESIMPORT* import_table_ = nullptr;
    GAUGESLINKAGE* linkage_ = nullptr;
    mutable std::map<uint32_t, Bitmap> bitmap_cache_;
};

}  // namespace gaugebench
