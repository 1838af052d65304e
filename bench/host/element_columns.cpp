/*
 * Puts into words what the values traced for a gauge's elements mean. element_columns picks a
 * helper by the element's type; the helper writes what is read, what is shown and the unit, and
 * element_columns then adds the kind and bitmap id. A moving image gives two columns, other kinds
 * one. element_column_text joins a column's fields into one line, and trace_columns_path derives
 * the path of a companion .csv from the trace's path.
 */
#include "bench/host/element_columns.h"

#include "bench/host/element_kind.h"
#include "bench/host/number_text.h"
#include "bench/host/variables.h"

#include <cstdio>

namespace gaugebench {
namespace {

// The source variables that carry a token, as "name (token N, unit)", joined.
std::string reads_text(std::initializer_list<const MODULE_VAR*> sources)
{
    std::string text;
    // Id 0 means no token and is skipped. If no source has one the text stays empty, and
    // element_column_text leaves out its "reads" part.
    for (const MODULE_VAR* var : sources)
        if (var->id != 0)
            text += (text.empty() ? "" : "; ") + token_text(var->id);
    return text;
}

// The unit of a value the host hands on unchanged: its token's, else a plain value.
std::string token_unit(const MODULE_VAR& var)
{
    // Both a missing token and one find_variable does not know end up as "value".
    const VariableInfo* info = var.id != 0 ? find_variable(var.id) : nullptr;
    return info != nullptr ? info->unit : "value";
}

ElementColumn needle_column(const ELEMENT_NEEDLE& n)
{
    ElementColumn c;
    c.reads = reads_text({&n.source_var});
    // Each clause depends on one field: with no callback, a 7-row table and no rate limit it ends
    // "of its variable through its 7-row calibration table".
    c.shows = std::string("the shown angle, degrees clockwise from 3 o'clock (up: -90), of ") +
              (n.update_cb != nullptr ? "the gauge's callback value" : "its variable") +
              (n.nonlinearity_table_size > 0 ? " through its " + std::to_string(n.nonlinearity_table_size) + "-row calibration table"
                                             : std::string(" as degrees")) +
              (n.max_degrees_per_tick > 0 ? ", at most " + std::to_string(n.max_degrees_per_tick) + " degrees a frame"
                                          : std::string());
    c.unit = "deg";
    return c;
}

ElementColumn icon_column(const ELEMENT_ICON& i)
{
    ElementColumn c;
    c.reads = reads_text({&i.source_var});
    // Four icons give "0 to 3"; a count of zero or less gives "0 to 0" rather than a negative end.
    c.shows = "the image shown (-1: hidden), " +
              (i.update_cb != nullptr ? "0 to " + std::to_string(i.num_icons > 0 ? i.num_icons - 1 : 0) + " as the gauge's callback picks"
                                      : std::string("0: no callback picks another"));
    c.unit = "image";
    return c;
}

// A moving image's two axes: printed when either has a callback (an axis
// without one shows its variable's value), else both cells stay empty.
std::vector<ElementColumn> moving_image_columns(const ELEMENT_MOVING_IMAGE& m)
{
    const bool printed = m.update_x_cb != nullptr || m.update_y_cb != nullptr;
    std::vector<ElementColumn> columns;
    const auto axis = [&](const char* name, const MOVING_IMAGE_AXIS& a, bool has_callback) {
        ElementColumn c;
        c.suffix = std::string(name) == "x" ? "" : ".y";
        c.reads = reads_text({&a.source_var});
        if (!printed) {
            c.shows = "the cell stays empty: the element has no callback";
            columns.push_back(c);
            return;
        }
        // Equal limits are handled apart because the formula would divide by zero. On an axis from
        // 0 to 200, value 50 stands at 50 / 200, a quarter of the travel.
        c.shows = std::string("the ") + name + " value, from " + (has_callback ? "the gauge's callback" : "its variable") +
                  (a.max_value == a.min_value
                       ? std::string("; the strip does not move on this axis")
                       : "; the strip stands at (value - " + six_digits(a.min_value) + ") / (" +
                             six_digits(a.max_value) + " - " + six_digits(a.min_value) + ") of its travel");
        // A callback's result has no unit the bench could look up; an axis without one passes its
        // variable on, so that unit holds.
        c.unit = has_callback ? "value" : token_unit(a.source_var);
        columns.push_back(c);
    };
    axis("x", m.x, m.update_x_cb != nullptr);
    axis("y", m.y, m.update_y_cb != nullptr);
    return columns;
}

ElementColumn sprite_column(const ELEMENT_SPRITE& s)
{
    ElementColumn c;
    // The shift variables are listed too, although the cell's value comes from the rotation
    // callback alone.
    c.reads = reads_text({&s.x_shift.source_var, &s.y_shift.source_var, &s.rotation.source_var});
    if (s.update_rotation_cb == nullptr) {
        c.shows = "the cell stays empty: the element has no rotation callback";
        return c;
    }
    // A value of 2 with scale 10 means 20 degrees counter-clockwise, the opposite sense to the
    // needle's angle.
    c.shows = "the rotation callback's value; times " + six_digits(s.rotation.scale) +
              " it is the turn, degrees counter-clockwise";
    c.unit = "value";
    return c;
}

}  // namespace

std::string trace_columns_path(const std::string& trace_path)
{
    // "trace.csv" becomes "trace_columns.csv". The ending is matched case-sensitively, and a path
    // without it is kept whole: "trace.txt" becomes "trace.txt_columns.csv".
    const std::string base = trace_path.ends_with(".csv") ? trace_path.substr(0, trace_path.size() - 4) : trace_path;
    return base + "_columns.csv";
}

std::string token_text(int32_t token)
{
    // An unknown token still gets a text with its number, so a listed source is never silently
    // lost.
    const VariableInfo* info = find_variable(token);
    if (info == nullptr)
        return "token " + std::to_string(token) + " (not known to the bench)";
    return std::string(info->name) + " (token " + std::to_string(token) + ", " + info->unit + ")";
}

std::vector<ElementColumn> element_columns(const ELEMENT_HEADER& e)
{
    std::vector<ElementColumn> columns;
    // The casts rely on element_type: `e` must be the header inside a full element of that type,
    // not a copied header, or the helpers would read beyond it.
    switch (e.element_type) {
    case ELEMENT_TYPE_NEEDLE:
        columns = {needle_column(reinterpret_cast<const ELEMENT_NEEDLE&>(e))};
        break;
    case ELEMENT_TYPE_ICON:
        columns = {icon_column(reinterpret_cast<const ELEMENT_ICON&>(e))};
        break;
    case ELEMENT_TYPE_MOVING_IMAGE:
        columns = moving_image_columns(reinterpret_cast<const ELEMENT_MOVING_IMAGE&>(e));
        break;
    case ELEMENT_TYPE_SPRITE:
        columns = {sprite_column(reinterpret_cast<const ELEMENT_SPRITE&>(e))};
        break;
    default:
        columns = {ElementColumn{"", "", 0, "", "the cell stays empty: the bench reads no value from this kind", ""}};
        break;
    }
    // Done here once for all kinds, so the helpers leave these two fields unset and both axes of a
    // moving image get the same values.
    for (ElementColumn& c : columns) {
        c.kind = element_kind_name(e.element_type);
        c.bitmap_id = e.resource_id;
    }
    return columns;
}

std::string element_column_text(const ElementColumn& c)
{
    // Resource id 0 reads as "no bitmap". With id 12, no sources and unit "deg" the line is the
    // kind, then ", bitmap 12: ", the shows text and " [deg]".
    std::string text = c.kind + ", " + (c.bitmap_id != 0 ? "bitmap " + std::to_string(c.bitmap_id) : std::string("no bitmap"));
    if (!c.reads.empty())
        text += ", reads " + c.reads;
    text += ": " + c.shows;
    if (!c.unit.empty())
        text += " [" + c.unit + "]";
    return text;
}

}  // namespace gaugebench
