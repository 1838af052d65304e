/*
 * Loads a gauge module, checks that it is one and hands out its gauges, symbols and resources. The
 * constructor opens the library, finds its two exported tables and compares their identifiers
 * before it fills in the service table. Later lookups read the loaded library through the same
 * handle, so the pointers they give must not be used once the Module is destroyed.
 */
#include "bench/host/module.h"

#include "bench/host/module_image.h"
#include "bench/host/module_library.h"

#include <filesystem>

namespace gaugebench {

Module::Module(const std::string& path, PANELS* services) : path_(path)
{
    name_ = std::filesystem::path(path).stem().string();
    if (const std::string damaged = damaged_module_reason(path); !damaged.empty())
        throw BenchError(path + ": cannot load the module: " + damaged);
    if (const std::string damaged = damaged_module_reason(path); !damaged.empty())
        throw BenchError(path + ": cannot load the module: " + damaged);
    std::string error;
    handle_ = open_library(path, error);
    if (handle_ == nullptr)
        throw BenchError(path + ": cannot load the module: " + error);
    import_table_ = static_cast<GAUGESIMPORT*>(library_symbol(handle_, "ImportTable"));
    linkage_ = static_cast<GAUGESLINKAGE*>(library_symbol(handle_, "Linkage"));
    // Collected rather than thrown one at a time, so a library lacking both exports gets one
    // message naming both.
    std::string missing;
    if (import_table_ == nullptr)
        missing += " ImportTable";
    if (linkage_ == nullptr)
        missing += " Linkage";
    if (!missing.empty()) {
        // The destructor does not run when a constructor throws, so each refusal from here on
        // closes the library itself.
        close_library(handle_);
        throw BenchError(path + ": not a gauge module: missing export" + missing);
    }
    if (linkage_->ModuleID != GAUGE_MODULE_ID) {
        // Copied out first, because linkage_ points into the library, which may be unmapped once
        // closed.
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
    // The module gets the pointer itself, so the service table has to stay alive as long as the
    // module may call through it.
    import_table_->PANELSentry = services;
}

Module::~Module()
{
    if (handle_ != nullptr)
        close_library(handle_);
}

std::vector<GAUGEHDR*> Module::gauge_headers() const
{
    std::vector<GAUGEHDR*> headers;
    // The table carries no count; a null pointer ends it.
    for (GAUGEHDR* const* p = linkage_gauge_table(linkage_); *p != nullptr; ++p)
        headers.push_back(*p);
    return headers;
}

std::vector<std::string> Module::gauge_names() const
{
    std::vector<std::string> names;
    // A gauge without a name gives an empty string, which keeps the indexes in step with
    // gauge_headers().
    for (GAUGEHDR* h : gauge_headers())
        names.emplace_back(h->gauge_name != nullptr ? h->gauge_name : "");
    return names;
}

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

// Looks the resource up without decoding it, so true does not promise that bitmap() succeeds.
bool Module::has_bitmap(uint32_t id) const { return resource(RESOURCE_TYPE_BITMAP, nullptr, id).data != nullptr; }

const Bitmap& Module::bitmap(uint32_t id) const
{
    if (auto it = bitmap_cache_.find(id); it != bitmap_cache_.end())
        return it->second;
    ResourceBytes bytes = resource(RESOURCE_TYPE_BITMAP, nullptr, id);
    if (bytes.data == nullptr)
        throw BenchError(path_ + ": no bitmap resource " + std::to_string(id));
    // Map entries do not move when others are added, so a returned reference stays good for the
    // Module's life. If decoding throws, nothing is cached.
    return bitmap_cache_.emplace(id, decode_bitmap(bytes.data, bytes.size, path_ + " bitmap " + std::to_string(id)))
        .first->second;
}

}  // namespace gaugebench
