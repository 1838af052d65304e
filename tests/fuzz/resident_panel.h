// All 24 gauges on one bench that lives across inputs, handed to each input
// in the state a fresh bench is in once it has loaded the four modules and
// added every gauge, without paying for a fresh bench.
//
// What a fresh bench would cost, and what is kept instead:
//   - its modules, and with them the decoded background bitmaps that adding
//     a gauge reads its size from (decoding them was nearly all the work of
//     an input): the Module objects stay; the modules' data goes back to how
//     they were loaded (resident_modules.h);
//   - the warning sound's audio device, opened at the lamp's pre-install and
//     closed at its pre-kill: still done every input, on the SDL audio
//     stand-in (sdl_audio_stand_in.cpp), which makes both cheap.
// Every input still gets every gauge installed afresh (pre-install, query,
// install, initialize, connect-to-window, in the module's table order) and
// removed again at its end (pre-kill); variables start unset; no key event,
// window state or element value of an earlier input is left. What the bench
// keeps is what no gauge can see: its frame count and its logs of window
// toggles and service calls. Those logs grow, so the bench is made anew every
// kInputsPerBench inputs.
#pragma once

#include "bench/host/bench.h"
#include "tests/fuzz/resident_modules.h"
#include "tests/fuzz/sdl_audio_stand_in.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fuzzsupport {

class ResidentPanel {
public:
    explicit ResidentPanel(const char* folder) : folder_(folder), modules_(resident_modules(folder))
    {
        make_bench();
        install_every_gauge();
        if (sdl_audio::devices_opened() == 0)
            give_up("the warning sound opened no audio device through the SDL stand-in: are its functions "
                    "exported from the fuzz executable (tests/fuzz/CMakeLists.txt)?");
        end_input();
    }

    // The bench with every gauge just installed, as on a fresh bench.
    gaugebench::Bench& begin_input()
    {
        if (++inputs_on_bench_ > kInputsPerBench) {
            make_bench();
            inputs_on_bench_ = 1;
        }
        modules_.restore();
        gaugebench::Bench& bench = *bench_;
        bench.variables() = unset_variables_;
        bench.clear_key_events();
        for (size_t i = toggles_undone_; i < bench.window_toggles().size(); ++i)
            bench.set_window_shown(bench.window_toggles()[i].window_id, false);
        toggles_undone_ = bench.window_toggles().size();
        install_every_gauge();
        return bench;
    }

    // Removes every gauge, last added first; the warning sound must then hold
    // no audio device.
    void end_input()
    {
        while (!bench_->gauges().empty())
            bench_->remove_gauge(*bench_->gauges().back());
        sdl_audio::require_all_given_back("after every gauge's pre-kill");
    }

private:
    static constexpr int kInputsPerBench = 1000;

    void make_bench()
    {
        if (bench_ != nullptr) {
            modules_.restore();  // as loaded, before the old bench's module deinit
            bench_.reset();
        }
        bench_ = std::make_unique<gaugebench::Bench>();
        gauges_in_table_order_.clear();
        for (const char* name : kModuleNames) {
            gaugebench::Module& m = bench_->load_module(module_path(folder_.c_str(), name));
            for (std::string& gauge : m.gauge_names())
                gauges_in_table_order_.emplace_back(&m, std::move(gauge));
        }
        modules_.remember();  // the new bench's service table written in
        toggles_undone_ = 0;
    }

    void install_every_gauge()
    {
        for (const auto& [module, gauge] : gauges_in_table_order_)
            bench_->add_gauge(*module, gauge);
    }

    std::string folder_;
    ResidentModules& modules_;
    const gaugebench::VariableStore unset_variables_;
    std::unique_ptr<gaugebench::Bench> bench_;
    std::vector<std::pair<gaugebench::Module*, std::string>> gauges_in_table_order_;
    int inputs_on_bench_ = 0;
    size_t toggles_undone_ = 0;
};

}  // namespace fuzzsupport
