// The simulator variables the gauges read, by token, each with its unit and
// the form the host hands it over in (a double, or a 32-bit integer in the
// first four bytes of the value).
#pragma once

#include "frame/gauge_module.h"

#include <cstdint>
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
};

// Every token our gauges read.
const std::vector<VariableInfo>& known_variables();
const VariableInfo* find_variable(int32_t token);
const VariableInfo* find_variable(const std::string& name);  // by name or by number

class VariableStore {
public:
    // Sets a variable; for integer-form tokens the value is truncated toward
    // zero into the 32-bit word (out-of-range values give 0x80000000).
    void set(int32_t token, double value);
    // Sets the raw 32-bit word (BCD frequencies, flag words).
    void set_bits(int32_t token, uint32_t bits);
    double get(int32_t token) const;      // 0 when never set
    uint32_t get_bits(int32_t token) const;
    // Fills a module variable record the way the host does.
    void fill(MODULE_VAR* var) const;
    // Tokens looked up that the store does not know (reported once by tools).
    const std::map<int32_t, uint64_t>& unknown_lookups() const { return unknown_lookups_; }

private:
    struct Slot {
        double value = 0;
        uint32_t bits = 0;
        signed char form = -1;  // -1 not yet known, else VarForm (0 double, 1 word), 2 unknown token
    };
    // Every lookup of every frame lands here: the host's small tokens sit in
    // a flat table, any others in a map.
    static constexpr int32_t kFlatTokens = 1024;
    Slot* find_slot(int32_t token);
    const Slot* find_slot(int32_t token) const;
    std::vector<Slot> flat_ = std::vector<Slot>(kFlatTokens);
    std::map<int32_t, Slot> other_slots_;
    mutable std::map<int32_t, uint64_t> unknown_lookups_;
};

}  // namespace gaugebench
