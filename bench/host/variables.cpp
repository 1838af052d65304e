/*
 * Looks variables up in one static table and holds their current values for the gauges. A setting
 * goes from words through parse_variable_setting into a VariableSetting, then by
 * apply_variable_setting into a slot, and fill() hands the slot to a module's record. The table
 * fixes a token's form, and the form decides whether the gauge gets the slot's double or its
 * 32-bit word, so both setters write both.
 */
#include "bench/host/variables.h"

#include "bench/host/bench_error.h"
#include "bench/host/number_text.h"
#include "frame/host_tokens.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace gaugebench {

const std::vector<VariableInfo>& known_variables()
{
    // Built once, on the first call; find_variable hands out pointers into it, so the rows must
    // stay where they are. The last three columns are min, max and step: a row without them has
    // infinite limits and a step of 1.
    static const std::vector<VariableInfo> table = {
        {host_token::kTickCount, "tick", "ticks (18 Hz)", VarForm::Double, "tick counter", 0},
        {host_token::kClockMinutes, "clock_minutes", "minutes", VarForm::Double, "clock minutes", 0, 59},
        {host_token::kClockSeconds, "clock_seconds", "seconds", VarForm::Double, "clock seconds", 0, 59},
        {host_token::kAdfSignal, "adf_signal", "signal units", VarForm::Double, "ADF signal strength", 0, 2000, 50},
        {host_token::kComFrequency, "com_frequency", "BCD", VarForm::Int32, "COM frequency, BCD (0x2345 = 123.45 MHz)", 0, 4294967295.0},
        {host_token::kNavFrequency, "nav_frequency", "BCD", VarForm::Int32, "navigation receiver frequency, BCD", 0, 4294967295.0},
        {host_token::kAdfBearing, "adf_bearing", "degrees", VarForm::Double, "ADF relative bearing", 0, 360},
        {host_token::kCourseDeviation, "course_deviation", "units", VarForm::Double, "localizer course deviation", -127, 127},
        {host_token::kGlideSlopeDeviation, "glide_deviation", "units", VarForm::Double, "glide-slope deviation", -119, 119},
        {host_token::kNavFlags, "nav_flags", "flags", VarForm::Int32, "receiver flags word (bit 1: localizer received)", 0, 4294967295.0},
        {host_token::kCourseSignal, "course_signal", "0/1", VarForm::Int32, "course (localizer) signal", 0, 1},
        {host_token::kGlideSlopeSignal, "glide_signal", "0/1", VarForm::Double, "glide-slope signal", 0, 1},
        {host_token::kIndicatedAirspeed, "airspeed", "knots", VarForm::Double, "indicated airspeed", 0, 700},
        {host_token::kVerticalSpeed, "vertical_speed", "m/s x 256", VarForm::Double, "vertical speed times 256"},
        {host_token::kLatitude, "latitude", "host units", VarForm::Double, "latitude (x 1.5704136579503998e-07 = radians)"},
        {host_token::kAltitude, "altitude", "feet or metres", VarForm::Double, "barometric altitude"},
        {host_token::kPressureSetting, "pressure_setting", "inHg", VarForm::Double, "altimeter pressure setting", 28, 31.5, 0.01},
        {host_token::kPitch, "pitch", "degrees", VarForm::Double, "pitch angle", -90, 90},
        {host_token::kBank, "bank", "degrees", VarForm::Double, "bank angle, 0 to 360", 0, 360},
        {host_token::kCompassHeading, "compass_heading", "degrees", VarForm::Double, "compass heading", 0, 360},
        {host_token::kSemicompassHeading, "semicompass_heading", "degrees", VarForm::Double, "heading for the semicompass", 0, 360},
        {host_token::kUnitSystem, "units", "enum", VarForm::Double, "unit system (2: metric altitude)", 0, 2},
        {host_token::kTimeOfDay, "time_of_day", "seconds", VarForm::Double, "local time of day", 0, 86399, 60},
        {host_token::kRadioHeight, "radio_height", "metres", VarForm::Double, "height above the ground", 0, 5000, 10},
    };
    return table;
}

// A row without limits lets finite values through unchanged. VariableStore::set does not clamp, so
// a setting may lie outside the range.
double clamp_to_range(const VariableInfo& info, double value) { return std::clamp(value, info.min, info.max); }

const VariableInfo* find_variable(int32_t token)
{
    // Every lookup of every frame comes here: the small tokens by index.
    constexpr int32_t kIndexed = 1024;
    // The first row of a token wins, as it does in the search below. The bounds test keeps a token
    // from indexing outside the vector.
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
    // The range test stands before the cast, because 4294967297 would otherwise wrap to token 1. A
    // number is found only when the table has a row for it.
    const std::optional<int64_t> token = parse_whole_number(name);
    if (token && *token >= INT32_MIN && *token <= INT32_MAX)
        return find_variable(static_cast<int32_t>(*token));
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
    // The forms are filled in now so that fill() can serve a known token without a lookup. The
    // setters leave them alone.
    for (int32_t token = 0; token < kFlatTokens; ++token)
        flat_[static_cast<size_t>(token)].form = form_of(token);
}

VariableStore::Slot* VariableStore::find_slot(int32_t token)
{
    if (token >= 0 && token < kFlatTokens)
        return &flat_[static_cast<size_t>(token)];
    // The form is worked out only when the slot is first made. Map nodes stay put, so the pointer
    // survives later additions.
    auto [it, added] = other_slots_.try_emplace(token);
    if (added)
        it->second.form = form_of(token);
    return &it->second;
}

const VariableStore::Slot* VariableStore::find_slot(int32_t token) const
{
    if (token >= 0 && token < kFlatTokens)
        return &flat_[static_cast<size_t>(token)];
    // Reading adds no slot: null means never set, and the getters turn it into 0.
    auto it = other_slots_.find(token);
    return it == other_slots_.end() ? nullptr : &it->second;
}

void VariableStore::set(int32_t token, double value)
{
    Slot* slot = find_slot(token);
    slot->value = value;
    // Both readings are stored whatever the token's form: 2.9 leaves 2.9 in value and 2 in bits.
    slot->bits = static_cast<uint32_t>(truncate_to_int32(value));
}

void VariableStore::set_bits(int32_t token, uint32_t bits)
{
    Slot* slot = find_slot(token);
    slot->bits = bits;
    // The word counts as unsigned: 0x2345 gives 9029, and 0xFFFFFFFF gives 4294967295, not -1.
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
    // A token that was never set is delivered as 0 in its own form from this temporary slot, and
    // other_slots_ does not grow.
    Slot unset;
    unset.form = form_of(var->id);
    const Slot& slot = found != nullptr ? *found : unset;
    // Counted at each call, even when a value has been set for the token, which is still
    // delivered, as a double.
    if (slot.form == SlotForm::Unknown)
        ++unknown_lookups_[var->id];
    deliver(*var, slot);
}

VariableSetting parse_variable_setting(const std::string& var, const std::string& value)
{
    VariableSetting setting;
    if (const VariableInfo* info = find_variable(var)) {
        setting.token = info->token;
    } else {
        // Hexadecimal tokens and numbers without a row in the table arrive here and are accepted:
        // "0x10" becomes token 16.
        const std::optional<int64_t> number = parse_whole_number(var, WholeForm::DecimalOrHex);
        if (!number || *number < INT32_MIN || *number > INT32_MAX) {
            std::string names;
            for (const VariableInfo& v : known_variables())
                names += std::string(names.empty() ? "" : ", ") + v.name;
            throw BenchError("unknown variable '" + var + "' (a token number or one of: " + names + ")");
        }
        setting.token = static_cast<int32_t>(*number);
    }
    // This test has to come first, because parse_number stops at the 'x' and refuses the word.
    // "2345" is stored as the number 2345, but "0x2345" as the word 9029.
    if (is_hex_word(value)) {
        const std::optional<int64_t> bits = parse_whole_number(value, WholeForm::DecimalOrHex);
        // The parser reads 64 bits, so 0x100000000 gets through it and is refused here.
        if (!bits || *bits < 0 || *bits > UINT32_MAX)
            throw BenchError("'" + value + "' is not a 32-bit hex word");
        setting.raw_word = true;
        setting.bits = static_cast<uint32_t>(*bits);
    } else if (const std::optional<double> number = parse_number(value, NonFinite::Allowed)) {
        setting.value = *number;
    } else {
        throw BenchError("'" + value + "' is not a number (value of " + var + ")");
    }
    return setting;
}

void apply_variable_setting(VariableStore& variables, const VariableSetting& setting)
{
    // A raw word needs set_bits: as a double, 0xFFFFFFFF is beyond int32, and set would leave
    // 0x80000000 in bits.
    if (setting.raw_word)
        variables.set_bits(setting.token, setting.bits);
    else
        variables.set(setting.token, setting.value);
}

void set_variable(VariableStore& variables, const std::string& var, const std::string& value)
{
    apply_variable_setting(variables, parse_variable_setting(var, value));
}

}  // namespace gaugebench
