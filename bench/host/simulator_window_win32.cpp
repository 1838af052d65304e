// The simulator's main window on Windows: a hidden top-level window of the class
// that modules look for. The class is registered by the first window of its
// name and unregistered with the last.
#include "bench/host/simulator_window.h"

#include <windows.h>

#include <map>
#include <mutex>

namespace gaugebench {
namespace {

std::mutex class_mutex;
std::map<std::string, int> class_users;

}  // namespace

// DirectSound itself: a machine without a device is the modules' to report.
std::string host_sound_note() { return {}; }

SimulatorMainWindow::SimulatorMainWindow(const std::string& class_name) : class_name_(class_name)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    std::lock_guard<std::mutex> lock(class_mutex);
    if (class_users[class_name_]++ == 0) {
        WNDCLASSA window_class{};
        window_class.lpfnWndProc = DefWindowProcA;
        window_class.hInstance = instance;
        window_class.lpszClassName = class_name_.c_str();
        RegisterClassA(&window_class);
    }
    handle_ = CreateWindowExA(0, class_name_.c_str(), "gaugebench", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                              640, 480, nullptr, nullptr, instance, nullptr);
}

SimulatorMainWindow::~SimulatorMainWindow()
{
    if (handle_ != nullptr)
        DestroyWindow(static_cast<HWND>(handle_));
    std::lock_guard<std::mutex> lock(class_mutex);
    if (--class_users[class_name_] == 0)
        UnregisterClassA(class_name_.c_str(), GetModuleHandleA(nullptr));
}

}  // namespace gaugebench
