// The simulator's main window as our modules look for it. A gauge module
// finds it by its class, "FS98MAIN" or "MSCFSMAIN" as the file name of the
// host's executable says (sound/host_kind.h), and attaches its sound to it
// (the module's HostWindow handle). The bench plays the simulator, so it
// makes such a window for as long as a SimulatorMainWindow lives; nothing
// is ever drawn in it (the window app's window is bench/app's OsWindow).
//
// Windows: a real top-level window of that class (never shown).
// Natively: an entry in this process's list of such windows, which modules
// reach through the exported C function gauge_host_find_window
// (sound/sound_native_probe.h).
#pragma once

#include <cstdlib>
#include <string>

namespace gaugebench {

// The window class that a module looks for under this executable.
std::string simulator_window_class();

// True when the environment variable GAUGEBENCH_NO_HOST_WINDOW is set to
// anything but "" or "0": the bench then makes no simulator window, and the
// modules' warning sound finds none and stays silent. For machines where
// windows cannot be made, such as Wine without a display.
inline bool simulator_window_turned_off()
{
    const char* value = std::getenv("GAUGEBENCH_NO_HOST_WINDOW");
    return value != nullptr && *value != '\0' && std::string(value) != "0";
}

// What the modules' sound said of this machine: natively, the note the
// sound layer hands the exported C function gauge_host_no_sound_device when
// it finds no sound device ("no sound device: the warning sound stays off"),
// in place of a line on stderr; "" while none came (and always on Windows,
// where the modules' sound is DirectSound's). A run's summary shows it.
std::string host_sound_note();

class SimulatorMainWindow {
public:
    SimulatorMainWindow() : SimulatorMainWindow(simulator_window_class()) {}
    explicit SimulatorMainWindow(const std::string& class_name);
    ~SimulatorMainWindow();
    SimulatorMainWindow(const SimulatorMainWindow&) = delete;
    SimulatorMainWindow& operator=(const SimulatorMainWindow&) = delete;

    const std::string& class_name() const { return class_name_; }
    // The window; null when the platform refused to make one.
    void* handle() const { return handle_; }

private:
    std::string class_name_;
    void* handle_ = nullptr;
};

}  // namespace gaugebench
