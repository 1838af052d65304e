// A loaded gauge module: the library handle (dlopen natively, LoadLibrary on
// Windows), its ImportTable and Linkage, its gauge table and its resources.
#pragma once

#include "bench/host/bench_error.h"
#include "bench/host/bitmap.h"
#include "bench/host/module_library.h"
#include "frame/gauge_module.h"

#include <map>
#include <string>
#include <vector>

namespace gaugebench {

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
