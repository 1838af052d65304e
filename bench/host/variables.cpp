#include "bench/host/variables.h"

#include <cstdlib>
#include <cstring>

namespace gaugebench {

const std::vector<VariableInfo>& known_variables()
{
    static const std::vector<VariableInfo> table = {
        {1, "tick", "ticks (18 Hz)", VarForm::Double, "tick counter"},
        {4, "clock_minutes", "minutes", VarForm::Double, "clock minutes"},
        {5, "clock_seconds", "seconds", VarForm::Double, "clock seconds"},
        {20, "adf_signal", "signal units", VarForm::Double, "ADF signal strength"},
        {23, "com_frequency", "BCD", VarForm::Int32, "COM frequency, BCD (0x2345 = 123.45 MHz)"},
        {24, "nav_frequency", "BCD", VarForm::Int32, "navigation receiver frequency, BCD"},
        {39, "adf_bearing", "degrees", VarForm::Double, "ADF relative bearing"},
        {40, "course_deviation", "units", VarForm::Double, "localizer course deviation"},
        {41, "glide_deviation", "units", VarForm::Double, "glide-slope deviation"},
        {42, "nav_flags", "flags", VarForm::Int32, "receiver flags word (bit 1: localizer received)"},
        {43, "course_signal", "0/1", VarForm::Int32, "course (localizer) signal"},
        {44, "glide_signal", "0/1", VarForm::Double, "glide-slope signal"},
        {61, "airspeed", "knots", VarForm::Double, "indicated airspeed"},
        {65, "vertical_speed", "m/s x 256", VarForm::Double, "vertical speed times 256"},
        {71, "latitude", "host units", VarForm::Double, "latitude (x 1.5704136579503998e-07 = radians)"},
        {74, "altitude", "feet or metres", VarForm::Double, "barometric altitude"},
        {76, "pressure_setting", "inHg", VarForm::Double, "altimeter pressure setting"},
        {77, "pitch", "degrees", VarForm::Double, "pitch angle"},
        {79, "bank", "degrees", VarForm::Double, "bank angle, 0 to 360"},
        {81, "compass_heading", "degrees", VarForm::Double, "compass heading"},
        {86, "semicompass_heading", "degrees", VarForm::Double, "heading for the semicompass"},
        {335, "units", "enum", VarForm::Double, "unit system (2: metric altitude)"},
        {557, "time_of_day", "seconds", VarForm::Double, "local time of day"},
        {614, "radio_height", "metres", VarForm::Double, "height above the ground"},
    };
    return table;
}

const VariableInfo* find_variable(int32_t token)
{
    // Every lookup of every frame comes here: the small tokens by index.
    constexpr int32_t kIndexed = 1024;
    static const std::vector<const VariableInfo*> by_token = [] {
        std::vector<const VariableInfo*> index(kIndexed, nullptr);
        for (const auto& v : known_variables())
            if (v.token >= 0 && v.token < kIndexed && index[v.token] == nullptr)
                index[v.token] = &v;
        return index;
    }();
    if (token >= 0 && token < kIndexed)
        return by_token[token];
    for (const auto& v : known_variables())
        if (v.token == token)
            return &v;
    return nullptr;
}

const VariableInfo* find_variable(const std::string& name)
{
    for (const auto& v : known_variables())
        if (name == v.name)
            return &v;
    char* end = nullptr;
    long token = std::strtol(name.c_str(), &end, 10);
    if (!name.empty() && end != nullptr && *end == '\0')
        return find_variable(static_cast<int32_t>(token));
    return nullptr;
}

VariableStore::SlotForm VariableStore::form_of(int32_t token)
{
    const VariableInfo* info = find_variable(token);
    if (info == nullptr)
        return SlotForm::Unknown;
    return info->form == VarForm::Int32 ? SlotForm::Word : SlotForm::Double;
}

VariableStore::VariableStore() : flat_(kFlatTokens)
{
    for (int32_t token = 0; token < kFlatTokens; ++token)
        flat_[static_cast<size_t>(token)].form = form_of(token);
}

VariableStore::Slot* VariableStore::find_slot(int32_t token)
{
    if (token >= 0 && token < kFlatTokens)
        return &flat_[static_cast<size_t>(token)];
    auto [it, added] = other_slots_.try_emplace(token);
    if (added)
        it->second.form = form_of(token);
    return &it->second;
}

const VariableStore::Slot* VariableStore::find_slot(int32_t token) const
{
    if (token >= 0 && token < kFlatTokens)
        return &flat_[static_cast<size_t>(token)];
    auto it = other_slots_.find(token);
    return it == other_slots_.end() ? nullptr : &it->second;
}

void VariableStore::set(int32_t token, double value)
{
    Slot* slot = find_slot(token);
    slot->value = value;
    slot->bits = static_cast<uint32_t>(truncate_to_int32(value));
}

void VariableStore::set_bits(int32_t token, uint32_t bits)
{
    Slot* slot = find_slot(token);
    slot->bits = bits;
    slot->value = static_cast<double>(bits);
}

double VariableStore::get(int32_t token) const
{
    const Slot* slot = find_slot(token);
    return slot == nullptr ? 0.0 : slot->value;
}

uint32_t VariableStore::get_bits(int32_t token) const
{
    const Slot* slot = find_slot(token);
    return slot == nullptr ? 0u : slot->bits;
}

void VariableStore::fill_other(MODULE_VAR* var) const
{
    if (var == nullptr)
        return;
    const Slot* found = find_slot(var->id);
    Slot unset;
    unset.form = form_of(var->id);
    const Slot& slot = found != nullptr ? *found : unset;
    if (slot.form == SlotForm::Unknown)
        ++unknown_lookups_[var->id];
    deliver(*var, slot);
}

}  // namespace gaugebench
