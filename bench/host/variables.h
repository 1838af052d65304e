// The simulator variables the gauges read, by token, each with its unit and
// the form the host hands it over in (a double, or a 32-bit integer in the
// first four bytes of the value).
#pragma once

#include "frame/gauge_module.h"

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace gaugebench {

enum class VarForm { Double, Int32 };

struct VariableInfo {
    int32_t token;
    const char* name;  // short name used in scripts, scenarios and traces
    const char* unit;
    VarForm form;
    const char* meaning;
    // The values the simulator gives it, where the bench knows them (the
    // window's inspector keeps a value set by hand inside), and the inspector's
    // nudge step.
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    double step = 1;
};

// `value` brought inside the variable's range.
double clamp_to_range(const VariableInfo& info, double value);

// Every token our gauges read.
const std::vector<VariableInfo>& known_variables();
const VariableInfo* find_variable(int32_t token);
const VariableInfo* find_variable(const std::string& name);  // by name or by number

class VariableStore {
public:
    VariableStore();

    // Sets a variable; for integer-form tokens the value is truncated toward
    // zero into the 32-bit word (out-of-range values give 0x80000000).
    void set(int32_t token, double value);
    // Sets the raw 32-bit word (BCD frequencies, flag words).
    void set_bits(int32_t token, uint32_t bits);
    double get(int32_t token) const;      // 0 when never set
    uint32_t get_bits(int32_t token) const;
    // Fills a module variable record the way the host does. Every source
    // variable of every element comes here every frame, so a known token of
    // the flat table is served inline.
    void fill(MODULE_VAR* var) const
    {
        if (var != nullptr && var->id >= 0 && var->id < kFlatTokens) {
            const Slot& slot = flat_[static_cast<size_t>(var->id)];
            if (slot.form != SlotForm::Unknown) {
                deliver(*var, slot);
                return;
            }
        }
        fill_other(var);
    }
    // Tokens looked up that the store does not know (reported once by tools).
    const std::map<int32_t, uint64_t>& unknown_lookups() const { return unknown_lookups_; }

private:
    enum class SlotForm : unsigned char { Double, Word, Unknown };
    struct Slot {
        double value = 0;
        uint32_t bits = 0;
        SlotForm form = SlotForm::Unknown;  // fixed by the token (known_variables())
    };
    // A variable as the host hands it over: the old value kept, then either
    // a double or a 32-bit word in the first four bytes.
    static void deliver(MODULE_VAR& var, const Slot& slot)
    {
        var.var_old = var.var_value;
        if (slot.form == SlotForm::Word) {
            var.var_type = 1;
            var.var_value.n = 0;
            var.var_value.d = slot.bits;
        } else {
            var.var_type = 0;
            var.var_value.n = slot.value;
        }
    }
    // The host's small tokens sit in a flat table with their forms filled in
    // up front, any others in a map.
    static constexpr int32_t kFlatTokens = 1024;
    static SlotForm form_of(int32_t token);
    Slot* find_slot(int32_t token);  // adds a slot for a token outside the table
    const Slot* find_slot(int32_t token) const;
    void fill_other(MODULE_VAR* var) const;  // unknown tokens and those outside the table
    std::vector<Slot> flat_;
    std::map<int32_t, Slot> other_slots_;
    mutable std::map<int32_t, uint64_t> unknown_lookups_;
};

// A variable's value as words give it (a script's `set VAR VALUE`, render's
// VAR=VALUE): VAR a token number or a variable name, VALUE decimal or a 0x
// hex raw 32-bit word.
struct VariableSetting {
    int32_t token = 0;
    bool raw_word = false;
    uint32_t bits = 0;
    double value = 0;
};
// Throws BenchError naming what is wrong.
VariableSetting parse_variable_setting(const std::string& var, const std::string& value);
void apply_variable_setting(VariableStore& variables, const VariableSetting& setting);
// Both at once; throws BenchError.
void set_variable(VariableStore& variables, const std::string& var, const std::string& value);

}  // namespace gaugebench
