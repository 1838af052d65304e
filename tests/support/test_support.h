// Shared helpers for the tests: where the built modules are, and a bench
// with one module loaded.
#pragma once

#include "bench/bench.h"

#include <gtest/gtest.h>

#include <string>

namespace gaugetest {

// The built module file, e.g. module_path("panel_gauges") -> dist/linux/panel_gauges.so.
std::string module_path(const std::string& module);

// A test fixture library built beside the tests, e.g. fixture_path("probe_module").
std::string fixture_path(const std::string& name);

// A bench with one module loaded.
struct ModuleBench {
    explicit ModuleBench(const std::string& module_name)
        : module(bench.load_module(module_path(module_name))) {}
    gaugebench::Gauge& add(const std::string& gauge) { return bench.add_gauge(module, gauge); }
    gaugebench::Bench bench;
    gaugebench::Module& module;
};

}  // namespace gaugetest
