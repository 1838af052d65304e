// The module frame shared by every gauge module: the standard routines, the
// element-chain helpers, host service forwarding and the module entry point.
// The truncation rule and resource lookup, which the bench shares, live in
// host_values.cpp.
#include "frame/gauge_module.h"

#if defined(_WIN32)
#include <windows.h>
#endif

void GAUGE_CALL module_init(void) {}

void GAUGE_CALL empty_gauge_callback(GAUGEHDR*, int32_t, uintptr_t) {}

// The background element of the first gauge in the module's table; the
// standard routines act on it whatever gauge they are reached through.
static ELEMENT_HEADER* first_gauge_background()
{
    return linkage_gauge_table(module_linkage)[0]->elements_list[0];
}

void GAUGE_CALL routine_query(void) { host_services()->element_list_query(first_gauge_background()); }

void GAUGE_CALL routine_install(RESOURCE_HANDLE resource_handle)
{
    host_services()->element_list_install(first_gauge_background(), resource_handle);
}

void GAUGE_CALL routine_initialize(void) { host_services()->element_list_initialize(first_gauge_background()); }
void GAUGE_CALL routine_update(void) { host_services()->element_list_update(first_gauge_background()); }

void GAUGE_CALL routine_generate(uint32_t phase)
{
    host_services()->element_list_generate(first_gauge_background(), phase);
}

void GAUGE_CALL routine_draw(void) { host_services()->element_list_plot(first_gauge_background()); }
void GAUGE_CALL routine_kill(void) { host_services()->element_list_kill(first_gauge_background()); }

ELEMENT_HEADER* element_at_depth(ELEMENT_HEADER* e, uint32_t depth)
{
    for (uint32_t i = 0; e != nullptr && i < depth; ++i)
        e = e->next_element != nullptr ? e->next_element[0] : nullptr;
    return e;
}

ELEMENT_HEADER* set_image_flags_at_depth(ELEMENT_HEADER* e, uint32_t depth, uint32_t bits)
{
    ELEMENT_HEADER* target = element_at_depth(e, depth);
    if (target != nullptr)
        target->image_flags |= bits;
    return target;
}

ELEMENT_HEADER* clear_image_flags_at_depth(ELEMENT_HEADER* e, uint32_t depth, uint32_t bits)
{
    ELEMENT_HEADER* target = element_at_depth(e, depth);
    if (target != nullptr)
        target->image_flags &= ~bits;
    return target;
}

void host_lookup_var(MODULE_VAR* module_var) { host_services()->lookup_var(module_var); }

uint32_t host_trigger_key_event(uint32_t event_id, uint32_t value)
{
    return host_services()->trigger_key_event(event_id, value);
}

BOOL32 host_panel_window_toggle(uint32_t window_id) { return host_services()->panel_window_toggle(window_id); }

#if defined(_WIN32)
// The module entry point succeeds for every reason and does nothing.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif
