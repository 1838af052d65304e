/*
 * Turns an element type number into its display words by a linear search of one fixed table, so
 * another kind needs just another row.
 */
#include "bench/host/element_kind.h"

#include "frame/gauge_module.h"

#include <array>

namespace gaugebench {
namespace {

struct KindName {
    uint32_t type;
    const char* name;
};

constexpr std::array kKindNames = {
    KindName{ELEMENT_TYPE_STATIC_IMAGE, "static image"},
    KindName{ELEMENT_TYPE_NEEDLE, "needle"},
    KindName{ELEMENT_TYPE_STRING, "string"},
    KindName{ELEMENT_TYPE_SLIDER, "slider"},
    KindName{ELEMENT_TYPE_ICON, "icon"},
    KindName{ELEMENT_TYPE_MOVING_IMAGE, "moving image"},
    KindName{ELEMENT_TYPE_SPRITE, "sprite"},
};

}  // namespace

const char* element_kind_name(uint32_t element_type)
{
    for (const KindName& k : kKindNames)
        if (k.type == element_type)
            return k.name;
    // A type absent from the table still gets printable text, so callers need no null check.
    return "element";
}

}  // namespace gaugebench
