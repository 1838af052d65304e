// Builders for the static gauge records, so that every gauge lays out its
// header, element chain and mouse rectangles as a table of values. All are
// constexpr: the records stay constant-initialised data, as the host expects.
#ifndef FRAME_RECORDS_H
#define FRAME_RECORDS_H

#include "frame/gauge_module.h"

// Header versions: 700 everywhere but landing_gauges (800).
constexpr uint32_t GAUGE_HEADER_VERSION_700 = 700;
constexpr uint32_t GAUGE_HEADER_VERSION_800 = 800;

// Image flag combinations used by the gauges.
constexpr uint32_t FLAGS_PLAIN = IMAGE_USE_TRANSPARENCY | IMAGE_USE_ERASE;                              // 0x3
constexpr uint32_t FLAGS_BRIGHT = FLAGS_PLAIN | IMAGE_USE_BRIGHT;                                      // 0x7
constexpr uint32_t FLAGS_ROTATED = FLAGS_PLAIN | IMAGE_BILINEAR_COLOR;                                 // 0x83
constexpr uint32_t FLAGS_LUMINOUS = FLAGS_PLAIN | IMAGE_USE_LUMINOUS;                                  // 0x4003
constexpr uint32_t FLAGS_LUMINOUS_ROTATED = FLAGS_PLAIN | IMAGE_BILINEAR_COLOR | IMAGE_USE_LUMINOUS;   // 0x4083

constexpr uint32_t MOUSE_LEFTSINGLE_REPEAT = MOUSE_LEFTSINGLE | MOUSE_DOWN_REPEAT;  // 0x20200000

// A gauge header with the module's seven standard routines.
constexpr GAUGEHDR gauge_header(uint32_t version, const char* name, ELEMENT_HEADER** elements, uint32_t size_x_mm,
                                MOUSERECT* mouse_rects, GAUGE_CALLBACK callback)
{
    GAUGEHDR h{};
    h.gauge_header_version = version;
    h.gauge_name = name;
    h.elements_list = elements;
    h.query_routine = routine_query;
    h.install_routine = routine_install;
    h.initialize_routine = routine_initialize;
    h.update_routine = routine_update;
    h.generate_routine = routine_generate;
    h.draw_routine = routine_draw;
    h.kill_routine = routine_kill;
    h.size_x_mm = size_x_mm;
    h.mouse_rect = mouse_rects;
    h.gauge_callback = callback;
    return h;
}

// The fields common to every element. `next` is the one-element child list
// holding the next element of the chain, or null for the last element.
struct ElementPlacement {
    uint32_t bitmap;
    PIXPOINT position;
    PIXPOINT offset;  // needle pivot or sprite texture centre
    uint32_t image_flags;
};

constexpr ELEMENT_HEADER element_header(uint32_t kind, ElementPlacement placement, GAUGEHDR* gauge,
                                        ELEMENT_HEADER** next, FAILURE_RECORD* failures = nullptr)
{
    ELEMENT_HEADER e{};
    e.element_type = kind;
    e.resource_id = placement.bitmap;
    e.position = placement.position;
    e.ofs = placement.offset;
    e.gauge_header = gauge;
    e.next_element = next;
    e.failure_systems = failures;
    e.image_flags = placement.image_flags;
    return e;
}

constexpr MODULE_VAR module_var(int32_t token)
{
    MODULE_VAR v{};
    v.id = token;
    return v;
}

constexpr ELEMENT_STATIC_IMAGE static_image(ElementPlacement placement, GAUGEHDR* gauge, ELEMENT_HEADER** next,
                                            FAILURE_RECORD* failures = nullptr)
{
    ELEMENT_STATIC_IMAGE e{};
    e.header = element_header(ELEMENT_TYPE_STATIC_IMAGE, placement, gauge, next, failures);
    return e;
}

struct NeedleSource {
    int32_t token;
    NEEDLE_UPDATE_CALLBACK callback;
    NONLINEARITY* table = nullptr;
    uint32_t table_rows = 0;
    int32_t max_degrees_per_frame = 0;
};

constexpr ELEMENT_NEEDLE needle(ElementPlacement placement, NeedleSource source, GAUGEHDR* gauge,
                                ELEMENT_HEADER** next, FAILURE_RECORD* failures = nullptr)
{
    ELEMENT_NEEDLE e{};
    e.header = element_header(ELEMENT_TYPE_NEEDLE, placement, gauge, next, failures);
    e.source_var = module_var(source.token);
    e.nonlinearity_table = source.table;
    e.nonlinearity_table_size = source.table_rows;
    e.max_degrees_per_tick = source.max_degrees_per_frame;
    e.update_cb = source.callback;
    return e;
}

struct IconSource {
    int32_t token;
    uint32_t image_count;
    ICON_UPDATE_CALLBACK callback;
};

constexpr ELEMENT_ICON icon(ElementPlacement placement, IconSource source, GAUGEHDR* gauge, ELEMENT_HEADER** next,
                            FAILURE_RECORD* failures = nullptr)
{
    ELEMENT_ICON e{};
    e.header = element_header(ELEMENT_TYPE_ICON, placement, gauge, next, failures);
    e.source_var = module_var(source.token);
    e.num_icons = source.image_count;
    e.update_cb = source.callback;
    return e;
}

struct MovingAxis {
    int32_t token;
    double min_value;
    double max_value;
    MOVING_IMAGE_UPDATE_CALLBACK callback;
};

constexpr ELEMENT_MOVING_IMAGE moving_image(ElementPlacement placement, MovingAxis x, MovingAxis y, GAUGEHDR* gauge,
                                            ELEMENT_HEADER** next, FAILURE_RECORD* failures = nullptr)
{
    ELEMENT_MOVING_IMAGE e{};
    e.header = element_header(ELEMENT_TYPE_MOVING_IMAGE, placement, gauge, next, failures);
    e.x.source_var = module_var(x.token);
    e.x.min_value = x.min_value;
    e.x.max_value = x.max_value;
    e.y.source_var = module_var(y.token);
    e.y.min_value = y.min_value;
    e.y.max_value = y.max_value;
    e.update_x_cb = x.callback;
    e.update_y_cb = y.callback;
    return e;
}

struct SpriteRotation {
    int32_t token;
    double scale;
    SPRITE_UPDATE_CALLBACK callback;
    float texture_scale_x;
    float texture_scale_y;
};

// A sprite turns about its texture centre; its x and y shift parts are empty.
constexpr ELEMENT_SPRITE sprite(ElementPlacement placement, SpriteRotation rotation, GAUGEHDR* gauge,
                                ELEMENT_HEADER** next, FAILURE_RECORD* failures = nullptr)
{
    ELEMENT_SPRITE e{};
    e.header = element_header(ELEMENT_TYPE_SPRITE, placement, gauge, next, failures);
    e.rotation.source_var = module_var(rotation.token);
    e.rotation.scale = rotation.scale;
    e.update_rotation_cb = rotation.callback;
    e.texture_scale_x = rotation.texture_scale_x;
    e.texture_scale_y = rotation.texture_scale_y;
    return e;
}

// Mouse rectangle lists: parent, children, end of parent, end of list.
constexpr MOUSERECT mouse_parent() { return MOUSERECT{MOUSE_RECT_PARENT, {0, 0, 0, 0}, CURSOR_NONE, 0, 0, 0, nullptr, nullptr}; }
constexpr MOUSERECT mouse_end_parent() { return MOUSERECT{MOUSE_RECT_END_PARENT, {0, 0, 0, 0}, CURSOR_NONE, 0, 0, 0, nullptr, nullptr}; }
constexpr MOUSERECT mouse_end_of_list() { return MOUSERECT{MOUSE_RECT_EOL, {0, 0, 0, 0}, CURSOR_NONE, 0, 0, 0, nullptr, nullptr}; }
constexpr MOUSERECT mouse_child(PIXBOX box, int32_t cursor, uint32_t flags, MOUSE_FUNCTION handler)
{
    return MOUSERECT{MOUSE_RECT_CHILD, box, cursor, 0, flags, 0, handler, nullptr};
}

#endif
