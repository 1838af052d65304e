// The simulator's main window natively: this process's list of open
// simulator windows, which modules search through gauge_host_find_window. The function
// is exported from the executable (see bench/host/CMakeLists.txt), so that
// a module finds it with dlsym(RTLD_DEFAULT, ...); so is the one through
// which the modules' sound says that the machine has no sound device.
#include "bench/host/simulator_window.h"

#include <unistd.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace gaugebench {
namespace {

std::mutex windows_mutex;
std::vector<const SimulatorMainWindow*> open_windows;
std::string sound_note;  // under windows_mutex

}  // namespace

std::string host_sound_note()
{
    std::lock_guard<std::mutex> lock(windows_mutex);
    return sound_note;
}

SimulatorMainWindow::SimulatorMainWindow(const std::string& class_name) : class_name_(class_name)
{
    std::lock_guard<std::mutex> lock(windows_mutex);
    open_windows.push_back(this);
    handle_ = this;
}

SimulatorMainWindow::~SimulatorMainWindow()
{
    std::lock_guard<std::mutex> lock(windows_mutex);
    std::erase(open_windows, this);
}

}  // namespace gaugebench

// A module's note that the machine has no sound device, kept for the summary.
extern "C" __attribute__((visibility("default"))) void gauge_host_no_sound_device(const char* note)
{
    std::lock_guard<std::mutex> lock(gaugebench::windows_mutex);
    if (note != nullptr)
        gaugebench::sound_note = note;
}

// The first open simulator window of the class, or null.
extern "C" __attribute__((visibility("default"))) void* gauge_host_find_window(const char* class_name)
{
    using gaugebench::open_windows;
    std::lock_guard<std::mutex> lock(gaugebench::windows_mutex);
    for (const gaugebench::SimulatorMainWindow* w : open_windows)
        if (class_name != nullptr && w->class_name() == class_name)
            return w->handle();
    return nullptr;
}
