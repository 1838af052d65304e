// The simulator's 2D panel interface as our modules see it: the host records
// (laid out field for field as the host reads them), the module frame that
// every gauge module shares, and the host services reached through
// ImportTable.
//
// Windows (i686): pointers are 32 bits, every interface function is
// __stdcall, and the offsets asserted at the end of this file are the host's.
// Linux (x86_64): the same declarations and the same 4-byte packing with
// 8-byte pointers; the gauge bench is the host there.
#ifndef FRAME_GAUGE_MODULE_H
#define FRAME_GAUGE_MODULE_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define GAUGE_CALL __stdcall
#else
#define GAUGE_CALL
#endif

// Exported data of a module; used inside an extern "C" block.
#if defined(_WIN32)
#define GAUGE_EXPORT __declspec(dllexport)
#else
#define GAUGE_EXPORT __attribute__((visibility("default")))
#endif

// ---------------------------------------------------------------------------
// Constants

enum : uint32_t {
    ELEMENT_TYPE_STATIC_IMAGE = 0,
    ELEMENT_TYPE_NEEDLE = 1,
    ELEMENT_TYPE_STRING = 2,
    ELEMENT_TYPE_SLIDER = 3,
    ELEMENT_TYPE_ICON = 4,
    ELEMENT_TYPE_MOVING_IMAGE = 5,
    ELEMENT_TYPE_SPRITE = 6,
};

enum : uint32_t {
    IMAGE_USE_TRANSPARENCY = 0x1,
    IMAGE_USE_ERASE = 0x2,
    IMAGE_USE_BRIGHT = 0x4,
    IMAGE_BILINEAR_COLOR = 0x80,
    IMAGE_USE_LUMINOUS = 0x4000,
    IMAGE_HIDDEN = 0x40000000,
};

enum : int32_t {
    PANEL_SERVICE_PRE_INSTALL = 2,
    PANEL_SERVICE_PRE_UPDATE = 6,
    PANEL_SERVICE_PRE_KILL = 12,
    PANEL_SERVICE_CONNECT_TO_WINDOW = 14,
};

enum : int32_t {
    MOUSE_RECT_EOL = 0,
    MOUSE_RECT_PARENT = 1,
    MOUSE_RECT_CHILD = 2,
    MOUSE_RECT_END_PARENT = 3,
};

enum : int32_t {
    CURSOR_NONE = -1,
    CURSOR_UPARROW = 1,
    CURSOR_DOWNARROW = 2,
    CURSOR_HAND = 5,
};

enum : uint32_t {
    MOUSE_LEFTSINGLE = 0x20000000,
    MOUSE_DOWN_REPEAT = 0x00200000,
};

constexpr int32_t GAUGE_MODULE_ID = 0x13;
constexpr int32_t GAUGE_IMPORT_PANELS_ID = 0x0F;

// Resource types as the host names them: bitmaps are RT_BITMAP (2), the
// warning sound is a resource of the named type "WAVE".
constexpr uint32_t RESOURCE_TYPE_BITMAP = 2;
#define RESOURCE_TYPE_WAVE_NAME "WAVE"

// ---------------------------------------------------------------------------
// Records

#pragma pack(push, 4)

struct GAUGEHDR;
struct ELEMENT_HEADER;
struct MOUSECALLBACK;

typedef int32_t BOOL32;
typedef void* RESOURCE_HANDLE;  // the module's instance: HMODULE on Windows, the dlopen handle natively

struct PIXPOINT {
    int32_t x;
    int32_t y;
};

struct PIXBOX {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

struct IMAGE_SET {
    void* final_image;
    void* source_image;
    void* aux_image;
    void* quality_image;
};

union UNIVERSAL_VAR {
    double n;      // continuous quantities
    int32_t b;     // bool, enum, flags
    void* p;
    uint32_t d;    // BCD and octal words
};

struct MODULE_VAR {
    int32_t id;           // the host's token; the module sets nothing else
    void* var_ptr;
    int32_t var_type;
    UNIVERSAL_VAR var_value;
    UNIVERSAL_VAR var_old;
};

struct FAILURE_RECORD {
    int32_t key;
    int32_t action;
    void* reserved;
};

struct NONLINEARITY {
    PIXPOINT pt;
    double value;
    int32_t degrees;
};

typedef BOOL32(GAUGE_CALL* MOUSE_FUNCTION)(MOUSECALLBACK* event, uint32_t mouse_flags);

struct MOUSERECT {
    int32_t rect_type;
    PIXBOX relative_box;
    int32_t cursor;
    int32_t help_id;
    uint32_t mouse_flags;
    uint32_t event_id;
    MOUSE_FUNCTION mouse_function;
    void* api_data;
};

struct MOUSECALLBACK {
    PIXPOINT relative_point;
    void* user_data;  // the gauge header
    MOUSERECT* mouse;
    PIXPOINT screen_point;
    void* reserved;
};

typedef void(GAUGE_CALL* GAUGE_CALLBACK)(GAUGEHDR* gauge, int32_t service_id, uintptr_t extra);
typedef void(GAUGE_CALL* MODULE_ROUTINE)(void);
typedef void(GAUGE_CALL* INSTALL_ROUTINE)(RESOURCE_HANDLE resource_handle);
typedef void(GAUGE_CALL* GENERATE_ROUTINE)(uint32_t phase);

struct GAUGEHDR {
    uint32_t gauge_header_version;
    const char* gauge_name;
    ELEMENT_HEADER** elements_list;
    MODULE_ROUTINE query_routine;
    INSTALL_ROUTINE install_routine;
    MODULE_ROUTINE initialize_routine;
    MODULE_ROUTINE update_routine;
    GENERATE_ROUTINE generate_routine;
    MODULE_ROUTINE draw_routine;
    MODULE_ROUTINE kill_routine;
    void* reserved1;
    uint32_t size_x_mm;
    uint32_t size_y_mm;
    float x_adjust;
    float y_adjust;
    void* reserved2;
    void* reserved3;
    PIXPOINT position;
    void* reserved4;
    MOUSERECT* mouse_rect;
    GAUGE_CALLBACK gauge_callback;
    uint32_t user_data;
    const char* parameters;
    const char* usage;
    int32_t reserved5;
    void* reserved6;
    PIXPOINT size;  // filled in by the host
    double user_area[10];
};

struct ELEMENT_HEADER {
    uint32_t element_type;
    uint32_t resource_id;
    PIXPOINT position;
    PIXPOINT previous_position;
    PIXPOINT ofs;
    GAUGEHDR* gauge_header;
    ELEMENT_HEADER* previous_element;
    ELEMENT_HEADER** next_element;  // child list: one element and a null, or null
    FAILURE_RECORD* failure_systems;
    uint32_t image_flags;
    uint32_t aircraft_special_instrumentation;
    uint32_t reserved;
};

struct ELEMENT_STATIC_IMAGE {
    ELEMENT_HEADER header;
    IMAGE_SET image_data;
    void* save_buffer;
    void* hdc;
    void* hbmp;
    void* hbmp_aux;
    void* image;
};

struct ELEMENT_NEEDLE;
struct ELEMENT_ICON;
struct ELEMENT_MOVING_IMAGE;
struct ELEMENT_SPRITE;

typedef double(GAUGE_CALL* NEEDLE_UPDATE_CALLBACK)(ELEMENT_NEEDLE* element);
typedef double(GAUGE_CALL* ICON_UPDATE_CALLBACK)(ELEMENT_ICON* element);
typedef double(GAUGE_CALL* MOVING_IMAGE_UPDATE_CALLBACK)(ELEMENT_MOVING_IMAGE* element);
typedef double(GAUGE_CALL* SPRITE_UPDATE_CALLBACK)(ELEMENT_SPRITE* element);

struct ELEMENT_NEEDLE {
    ELEMENT_HEADER header;
    MODULE_VAR source_var;
    void* source_fn;
    void* host_fn[3];
    PIXPOINT reference;
    NONLINEARITY* nonlinearity_table;
    uint32_t nonlinearity_table_size;
    int32_t max_degrees_per_tick;
    double readout_goal;
    double theta_goal;
    double theta;
    PIXPOINT reference_old;
    PIXPOINT corners[4];
    IMAGE_SET needle_data;
    void* texture_data;
    uint32_t texture_handle;
    void* save_buffer;
    PIXPOINT save_position;
    NEEDLE_UPDATE_CALLBACK update_cb;
    PIXPOINT save_size;
};

struct ELEMENT_ICON {
    ELEMENT_HEADER header;
    MODULE_VAR source_var;
    void* source_fn;
    uint32_t switch_type;
    uint32_t switch_count;
    double scale;
    int32_t offset;
    uint32_t num_icons;
    int32_t current_icon;
    int32_t target_icon;
    IMAGE_SET* picture;
    void* save_buffer;
    ICON_UPDATE_CALLBACK update_cb;
    int32_t reserved2;
};

struct MOVING_IMAGE_AXIS {
    MODULE_VAR source_var;
    void* source_fn;
    double min_value;
    double max_value;
    void* lag_fn;
};

struct ELEMENT_MOVING_IMAGE {
    ELEMENT_HEADER header;
    MOVING_IMAGE_AXIS x;
    MOVING_IMAGE_AXIS y;
    double scale_x;
    double scale_y;
    double offset_x;
    double offset_y;
    PIXPOINT save_position;
    IMAGE_SET image_data;
    IMAGE_SET mask_data;
    void* mask;
    void* save_buffer;
    MOVING_IMAGE_UPDATE_CALLBACK update_x_cb;
    MOVING_IMAGE_UPDATE_CALLBACK update_y_cb;
    double previous_x;
    double previous_y;
};

struct SPRITE_PART {
    MODULE_VAR source_var;
    void* source_fn;
    double scale;
};

struct ELEMENT_SPRITE {
    ELEMENT_HEADER header;
    SPRITE_PART x_shift;
    SPRITE_PART y_shift;
    SPRITE_PART rotation;
    float texture_scale_x;
    float texture_scale_y;
    PIXPOINT reference;
    PIXPOINT reference_old;
    PIXPOINT corners[4];
    PIXPOINT corners_old[4];
    IMAGE_SET image_data;
    void* texture_data;
    uint32_t texture_handle;
    IMAGE_SET mask_data;
    void* mask;
    void* save_buffer;
    SPRITE_UPDATE_CALLBACK update_x_cb;
    SPRITE_UPDATE_CALLBACK update_y_cb;
    SPRITE_UPDATE_CALLBACK update_rotation_cb;
    double previous_x;
    double previous_y;
    double previous_rotation;
};

// The host's service table. Only the slots the modules call are typed; the
// rest belong to the host and may be null in a test host.
typedef void(GAUGE_CALL* ELEMENT_LIST_SERVICE)(ELEMENT_HEADER* element);
typedef void(GAUGE_CALL* ELEMENT_LIST_INSTALL_SERVICE)(ELEMENT_HEADER* element, RESOURCE_HANDLE resource_handle);
typedef void(GAUGE_CALL* ELEMENT_LIST_GENERATE_SERVICE)(ELEMENT_HEADER* element, uint32_t phase);
typedef BOOL32(GAUGE_CALL* PANEL_WINDOW_TOGGLE_SERVICE)(uint32_t window_id);
typedef uint32_t(GAUGE_CALL* TRIGGER_KEY_EVENT_SERVICE)(uint32_t event_id, uint32_t value);
typedef void(GAUGE_CALL* LOOKUP_VAR_SERVICE)(MODULE_VAR* module_var);

struct PANELS {
    void* host_header[6];      // 0-5: the host's own linkage-like header
    void* host_reserved[18];   // 6-23
    ELEMENT_LIST_SERVICE element_list_query;                 // 24
    ELEMENT_LIST_INSTALL_SERVICE element_list_install;       // 25
    ELEMENT_LIST_SERVICE element_list_initialize;            // 26
    ELEMENT_LIST_SERVICE element_list_update;                // 27
    ELEMENT_LIST_GENERATE_SERVICE element_list_generate;     // 28
    ELEMENT_LIST_SERVICE element_list_plot;                  // 29
    void* element_list_erase;                                // 30
    ELEMENT_LIST_SERVICE element_list_kill;                  // 31
    void* mouse_list_services[3];                            // 32-34
    PANEL_WINDOW_TOGGLE_SERVICE panel_window_toggle;         // 35
    TRIGGER_KEY_EVENT_SERVICE trigger_key_event;             // 36
    void* variable_registration[3];                          // 37-39
    LOOKUP_VAR_SERVICE lookup_var;                           // 40
};
constexpr size_t PANELS_SLOT_COUNT = 41;

struct GAUGESIMPORT {
    int32_t fnID;
    PANELS* PANELSentry;
    int32_t fnID2;
    void* terminator;
};

// The fixed part of the linkage record; the gauge table follows it inside
// the record, one header pointer after another, ended by a null pointer.
struct GAUGESLINKAGE {
    int32_t ModuleID;
    MODULE_ROUTINE ModuleInit;
    MODULE_ROUTINE ModuleDeinit;
    uint32_t ModuleFlags;
    uint32_t ModulePriority;
    uint32_t ModuleVersion;
};

template <size_t GaugeCount>
struct GaugesLinkageWithTable {
    GAUGESLINKAGE linkage;
    GAUGEHDR* gauge_table[GaugeCount + 1];
};

#pragma pack(pop)

// The gauge table of a linkage record, whatever its length.
inline GAUGEHDR* const* linkage_gauge_table(const GAUGESLINKAGE* linkage)
{
    return reinterpret_cast<GAUGEHDR* const*>(reinterpret_cast<const char*>(linkage) + sizeof(GAUGESLINKAGE));
}

// ---------------------------------------------------------------------------
// Record layout checks against the host's i686 layout.

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(PIXPOINT) == 8 && sizeof(PIXBOX) == 16 && sizeof(IMAGE_SET) == 16);
static_assert(sizeof(UNIVERSAL_VAR) == 8);
static_assert(sizeof(MODULE_VAR) == 28 && offsetof(MODULE_VAR, var_ptr) == 4 && offsetof(MODULE_VAR, var_type) == 8 &&
              offsetof(MODULE_VAR, var_value) == 12 && offsetof(MODULE_VAR, var_old) == 20);
static_assert(sizeof(FAILURE_RECORD) == 12 && offsetof(FAILURE_RECORD, action) == 4 && offsetof(FAILURE_RECORD, reserved) == 8);
static_assert(sizeof(NONLINEARITY) == 20 && offsetof(NONLINEARITY, value) == 8 && offsetof(NONLINEARITY, degrees) == 16);
static_assert(sizeof(MOUSERECT) == 44 && offsetof(MOUSERECT, relative_box) == 4 && offsetof(MOUSERECT, cursor) == 20 &&
              offsetof(MOUSERECT, help_id) == 24 && offsetof(MOUSERECT, mouse_flags) == 28 &&
              offsetof(MOUSERECT, event_id) == 32 && offsetof(MOUSERECT, mouse_function) == 36 &&
              offsetof(MOUSERECT, api_data) == 40);
static_assert(sizeof(MOUSECALLBACK) == 28 && offsetof(MOUSECALLBACK, user_data) == 8 && offsetof(MOUSECALLBACK, mouse) == 12 &&
              offsetof(MOUSECALLBACK, screen_point) == 16 && offsetof(MOUSECALLBACK, reserved) == 24);
static_assert(sizeof(GAUGESIMPORT) == 16 && offsetof(GAUGESIMPORT, PANELSentry) == 4 && offsetof(GAUGESIMPORT, fnID2) == 8 &&
              offsetof(GAUGESIMPORT, terminator) == 12);
static_assert(sizeof(GAUGESLINKAGE) == 24 && offsetof(GAUGESLINKAGE, ModuleInit) == 4 && offsetof(GAUGESLINKAGE, ModuleDeinit) == 8 &&
              offsetof(GAUGESLINKAGE, ModuleFlags) == 12 && offsetof(GAUGESLINKAGE, ModulePriority) == 16 &&
              offsetof(GAUGESLINKAGE, ModuleVersion) == 20);
static_assert(offsetof(GaugesLinkageWithTable<3>, gauge_table) == 24);
static_assert(offsetof(GAUGEHDR, gauge_name) == 4 && offsetof(GAUGEHDR, elements_list) == 8 &&
              offsetof(GAUGEHDR, query_routine) == 12 && offsetof(GAUGEHDR, install_routine) == 16 &&
              offsetof(GAUGEHDR, initialize_routine) == 20 && offsetof(GAUGEHDR, update_routine) == 24 &&
              offsetof(GAUGEHDR, generate_routine) == 28 && offsetof(GAUGEHDR, draw_routine) == 32 &&
              offsetof(GAUGEHDR, kill_routine) == 36 && offsetof(GAUGEHDR, reserved1) == 40 &&
              offsetof(GAUGEHDR, size_x_mm) == 44 && offsetof(GAUGEHDR, size_y_mm) == 48 &&
              offsetof(GAUGEHDR, x_adjust) == 52 && offsetof(GAUGEHDR, y_adjust) == 56 &&
              offsetof(GAUGEHDR, reserved2) == 60 && offsetof(GAUGEHDR, reserved3) == 64 &&
              offsetof(GAUGEHDR, position) == 68 && offsetof(GAUGEHDR, reserved4) == 76 &&
              offsetof(GAUGEHDR, mouse_rect) == 80 && offsetof(GAUGEHDR, gauge_callback) == 84 &&
              offsetof(GAUGEHDR, user_data) == 88 && offsetof(GAUGEHDR, parameters) == 92 &&
              offsetof(GAUGEHDR, usage) == 96 && offsetof(GAUGEHDR, reserved5) == 100 &&
              offsetof(GAUGEHDR, reserved6) == 104 && offsetof(GAUGEHDR, size) == 108 &&
              offsetof(GAUGEHDR, user_area) == 116 && sizeof(GAUGEHDR) == 196);
static_assert(sizeof(ELEMENT_HEADER) == 60 && offsetof(ELEMENT_HEADER, resource_id) == 4 &&
              offsetof(ELEMENT_HEADER, position) == 8 && offsetof(ELEMENT_HEADER, previous_position) == 16 &&
              offsetof(ELEMENT_HEADER, ofs) == 24 && offsetof(ELEMENT_HEADER, gauge_header) == 32 &&
              offsetof(ELEMENT_HEADER, previous_element) == 36 && offsetof(ELEMENT_HEADER, next_element) == 40 &&
              offsetof(ELEMENT_HEADER, failure_systems) == 44 && offsetof(ELEMENT_HEADER, image_flags) == 48 &&
              offsetof(ELEMENT_HEADER, aircraft_special_instrumentation) == 52 && offsetof(ELEMENT_HEADER, reserved) == 56);
static_assert(sizeof(ELEMENT_STATIC_IMAGE) == 96 && offsetof(ELEMENT_STATIC_IMAGE, image_data) == 60 &&
              offsetof(ELEMENT_STATIC_IMAGE, save_buffer) == 76 && offsetof(ELEMENT_STATIC_IMAGE, hdc) == 80 &&
              offsetof(ELEMENT_STATIC_IMAGE, image) == 92);
static_assert(sizeof(ELEMENT_NEEDLE) == 236 && offsetof(ELEMENT_NEEDLE, source_var) == 60 &&
              offsetof(ELEMENT_NEEDLE, source_fn) == 88 && offsetof(ELEMENT_NEEDLE, host_fn) == 92 &&
              offsetof(ELEMENT_NEEDLE, reference) == 104 && offsetof(ELEMENT_NEEDLE, nonlinearity_table) == 112 &&
              offsetof(ELEMENT_NEEDLE, nonlinearity_table_size) == 116 &&
              offsetof(ELEMENT_NEEDLE, max_degrees_per_tick) == 120 && offsetof(ELEMENT_NEEDLE, readout_goal) == 124 &&
              offsetof(ELEMENT_NEEDLE, theta_goal) == 132 && offsetof(ELEMENT_NEEDLE, theta) == 140 &&
              offsetof(ELEMENT_NEEDLE, reference_old) == 148 && offsetof(ELEMENT_NEEDLE, corners) == 156 &&
              offsetof(ELEMENT_NEEDLE, needle_data) == 188 && offsetof(ELEMENT_NEEDLE, texture_data) == 204 &&
              offsetof(ELEMENT_NEEDLE, texture_handle) == 208 && offsetof(ELEMENT_NEEDLE, save_buffer) == 212 &&
              offsetof(ELEMENT_NEEDLE, save_position) == 216 && offsetof(ELEMENT_NEEDLE, update_cb) == 224 &&
              offsetof(ELEMENT_NEEDLE, save_size) == 228);
static_assert(sizeof(ELEMENT_ICON) == 140 && offsetof(ELEMENT_ICON, source_var) == 60 &&
              offsetof(ELEMENT_ICON, source_fn) == 88 && offsetof(ELEMENT_ICON, switch_type) == 92 &&
              offsetof(ELEMENT_ICON, switch_count) == 96 && offsetof(ELEMENT_ICON, scale) == 100 &&
              offsetof(ELEMENT_ICON, offset) == 108 && offsetof(ELEMENT_ICON, num_icons) == 112 &&
              offsetof(ELEMENT_ICON, current_icon) == 116 && offsetof(ELEMENT_ICON, target_icon) == 120 &&
              offsetof(ELEMENT_ICON, picture) == 124 && offsetof(ELEMENT_ICON, save_buffer) == 128 &&
              offsetof(ELEMENT_ICON, update_cb) == 132 && offsetof(ELEMENT_ICON, reserved2) == 136);
static_assert(sizeof(MOVING_IMAGE_AXIS) == 52 && offsetof(MOVING_IMAGE_AXIS, source_fn) == 28 &&
              offsetof(MOVING_IMAGE_AXIS, min_value) == 32 && offsetof(MOVING_IMAGE_AXIS, max_value) == 40 &&
              offsetof(MOVING_IMAGE_AXIS, lag_fn) == 48);
static_assert(sizeof(ELEMENT_MOVING_IMAGE) == 268 && offsetof(ELEMENT_MOVING_IMAGE, x) == 60 &&
              offsetof(ELEMENT_MOVING_IMAGE, y) == 112 && offsetof(ELEMENT_MOVING_IMAGE, scale_x) == 164 &&
              offsetof(ELEMENT_MOVING_IMAGE, offset_y) == 188 && offsetof(ELEMENT_MOVING_IMAGE, save_position) == 196 &&
              offsetof(ELEMENT_MOVING_IMAGE, image_data) == 204 && offsetof(ELEMENT_MOVING_IMAGE, mask_data) == 220 &&
              offsetof(ELEMENT_MOVING_IMAGE, mask) == 236 && offsetof(ELEMENT_MOVING_IMAGE, save_buffer) == 240 &&
              offsetof(ELEMENT_MOVING_IMAGE, update_x_cb) == 244 && offsetof(ELEMENT_MOVING_IMAGE, update_y_cb) == 248 &&
              offsetof(ELEMENT_MOVING_IMAGE, previous_x) == 252 && offsetof(ELEMENT_MOVING_IMAGE, previous_y) == 260);
static_assert(sizeof(SPRITE_PART) == 40 && offsetof(SPRITE_PART, source_fn) == 28 && offsetof(SPRITE_PART, scale) == 32);
static_assert(sizeof(ELEMENT_SPRITE) == 352 && offsetof(ELEMENT_SPRITE, x_shift) == 60 &&
              offsetof(ELEMENT_SPRITE, y_shift) == 100 && offsetof(ELEMENT_SPRITE, rotation) == 140 &&
              offsetof(ELEMENT_SPRITE, texture_scale_x) == 180 && offsetof(ELEMENT_SPRITE, texture_scale_y) == 184 &&
              offsetof(ELEMENT_SPRITE, reference) == 188 && offsetof(ELEMENT_SPRITE, reference_old) == 196 &&
              offsetof(ELEMENT_SPRITE, corners) == 204 && offsetof(ELEMENT_SPRITE, corners_old) == 236 &&
              offsetof(ELEMENT_SPRITE, image_data) == 268 && offsetof(ELEMENT_SPRITE, texture_data) == 284 &&
              offsetof(ELEMENT_SPRITE, texture_handle) == 288 && offsetof(ELEMENT_SPRITE, mask_data) == 292 &&
              offsetof(ELEMENT_SPRITE, mask) == 308 && offsetof(ELEMENT_SPRITE, save_buffer) == 312 &&
              offsetof(ELEMENT_SPRITE, update_x_cb) == 316 && offsetof(ELEMENT_SPRITE, update_y_cb) == 320 &&
              offsetof(ELEMENT_SPRITE, update_rotation_cb) == 324 && offsetof(ELEMENT_SPRITE, previous_x) == 328 &&
              offsetof(ELEMENT_SPRITE, previous_y) == 336 && offsetof(ELEMENT_SPRITE, previous_rotation) == 344);
static_assert(offsetof(PANELS, element_list_query) == 96 && offsetof(PANELS, element_list_install) == 100 &&
              offsetof(PANELS, element_list_initialize) == 104 && offsetof(PANELS, element_list_update) == 108 &&
              offsetof(PANELS, element_list_generate) == 112 && offsetof(PANELS, element_list_plot) == 116 &&
              offsetof(PANELS, element_list_kill) == 124 && offsetof(PANELS, panel_window_toggle) == 140 &&
              offsetof(PANELS, trigger_key_event) == 144 && offsetof(PANELS, lookup_var) == 160 &&
              sizeof(PANELS) == PANELS_SLOT_COUNT * 4);
#else
static_assert(sizeof(PANELS) == PANELS_SLOT_COUNT * sizeof(void*));
static_assert(offsetof(PANELS, lookup_var) == 40 * sizeof(void*));
#endif

// ---------------------------------------------------------------------------
// The module frame, built into every module.

// Each module defines these two exported records (modules/<module>.cpp).
extern "C" GAUGESIMPORT ImportTable;
extern "C" GAUGESLINKAGE* const module_linkage;  // the module's own Linkage, whatever its table length

// Init and deinit of Linkage: one function that does nothing.
void GAUGE_CALL module_init(void);
#define module_deinit module_init

// The seven standard routines: each passes the first gauge's background
// element to the matching host service, whichever header it is reached from.
void GAUGE_CALL routine_query(void);
void GAUGE_CALL routine_install(RESOURCE_HANDLE resource_handle);
void GAUGE_CALL routine_initialize(void);
void GAUGE_CALL routine_update(void);
void GAUGE_CALL routine_generate(uint32_t phase);
void GAUGE_CALL routine_draw(void);
void GAUGE_CALL routine_kill(void);

void GAUGE_CALL empty_gauge_callback(GAUGEHDR* gauge, int32_t service_id, uintptr_t extra);

// Element-chain helpers: depth 0 is e itself, depth n is n child steps down.
ELEMENT_HEADER* element_at_depth(ELEMENT_HEADER* e, uint32_t depth);
ELEMENT_HEADER* set_image_flags_at_depth(ELEMENT_HEADER* e, uint32_t depth, uint32_t bits);
ELEMENT_HEADER* clear_image_flags_at_depth(ELEMENT_HEADER* e, uint32_t depth, uint32_t bits);

// The background element of a gauge (the first entry of its element list).
inline ELEMENT_HEADER* gauge_background(GAUGEHDR* gauge)
{
    return gauge != nullptr && gauge->elements_list != nullptr ? gauge->elements_list[0] : nullptr;
}

// Host services, forwarded through the table the host wrote into ImportTable.
void host_lookup_var(MODULE_VAR* module_var);
uint32_t host_trigger_key_event(uint32_t event_id, uint32_t value);
BOOL32 host_panel_window_toggle(uint32_t window_id);

// The service table itself, for code that calls through the pointer directly.
inline PANELS* host_services() { return ImportTable.PANELSentry; }

// Host values become integers by truncation toward zero. A NaN, an infinity
// or a value outside the integer's range gives the x86 conversion's answer,
// 0x80000000 (INT32_MIN), instead of undefined behaviour.
int32_t truncate_to_int32(double value);

// A module's own resource, found by type and id through its resource handle
// (Windows: the PE resource section; natively: the module's embedded
// resource directory). A missing resource gives {nullptr, 0}. Bitmaps are
// held as Windows keeps them: a DIB without the 14-byte file header.
struct ResourceBytes {
    const unsigned char* data;
    uint32_t size;
};
// type: RESOURCE_TYPE_BITMAP, or 0 with type_name set for a named type ("WAVE").
ResourceBytes find_module_resource(RESOURCE_HANDLE module, uint32_t type, const char* type_name, uint32_t id);

#if !defined(_WIN32)
// Natively each module exports its resources as this directory.
struct EmbeddedResource {
    uint32_t type;          // RESOURCE_TYPE_BITMAP, or 0 for a named type
    const char* type_name;  // "WAVE", or null
    uint32_t id;
    uint32_t size;
    const unsigned char* data;
};
struct EmbeddedResourceDirectory {
    uint32_t count;
    const EmbeddedResource* entries;
};
#define EMBEDDED_RESOURCE_DIRECTORY_SYMBOL "gauge_resource_directory"
#endif

#endif
