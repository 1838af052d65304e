# The bench's window: SDL2 with its software renderer and Dear ImGui with
# its SDL2 and SDL_Renderer backends, as bench_imgui_backends; then the
# window's library, the same sources on both platforms.
if(NOT GAUGES_WIN32)
  find_package(SDL2 REQUIRED)
  # Dear ImGui from Debian's libimgui-dev; its SDL2 and SDL_Renderer backends
  # ship as sources among the package's examples and are built from there.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(BENCH_IMGUI REQUIRED IMPORTED_TARGET imgui)
  find_path(IMGUI_BACKENDS_DIR imgui_impl_sdlrenderer.cpp
    PATHS /usr/share/doc/libimgui-dev/examples/backends NO_DEFAULT_PATH REQUIRED)
  add_library(bench_imgui_backends STATIC
    ${IMGUI_BACKENDS_DIR}/imgui_impl_sdl.cpp ${IMGUI_BACKENDS_DIR}/imgui_impl_sdlrenderer.cpp)
  target_include_directories(bench_imgui_backends SYSTEM PUBLIC /usr/include/imgui/backends)
  target_link_libraries(bench_imgui_backends PUBLIC PkgConfig::BENCH_IMGUI SDL2::SDL2)
  set(bench_window_platform_sources window_platform_sdl.cpp window_cpu_time_posix.cpp)
  set(bench_sdl2 SDL2::SDL2)
else()
  # Debian ships neither for mingw-w64: both from GAUGEBENCH_WIN32_DEPS
  # (bench/CMakeLists.txt).
  find_package(SDL2 CONFIG QUIET PATHS "${GAUGEBENCH_WIN32_DEPS}" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  find_library(BENCH_IMGUI_LIBRARY imgui PATHS "${GAUGEBENCH_WIN32_DEPS}/lib" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT TARGET SDL2::SDL2-static OR NOT BENCH_IMGUI_LIBRARY)
    message(WARNING "gaugebench.exe is built without its window: no SDL2 and Dear ImGui for mingw-w64 "
      "in ${GAUGEBENCH_WIN32_DEPS} (run .ci/build-win32-deps, or set GAUGEBENCH_WIN32_DEPS)")
    return()
  endif()
  add_library(bench_imgui_backends INTERFACE)
  target_include_directories(bench_imgui_backends SYSTEM INTERFACE
    "${GAUGEBENCH_WIN32_DEPS}/include/imgui" "${GAUGEBENCH_WIN32_DEPS}/include/imgui/backends")
  target_link_libraries(bench_imgui_backends INTERFACE "${BENCH_IMGUI_LIBRARY}" SDL2::SDL2-static)
  set(bench_window_platform_sources window_platform_sdl.cpp window_cpu_time_win32.cpp)
  set(bench_sdl2 SDL2::SDL2-static)
endif()

# The window: its loop, side panel, overlay, scripted input and edit mode's
# widget (edit mode itself is bench_window_editor); everything of the
# platform in window_platform_sdl.cpp and the window_cpu_time_* file of the
# platform.
add_library(bench_window STATIC window.cpp window_editor_widget.cpp window_overlay.cpp window_quit.cpp window_script.cpp
  window_side_panel.cpp window_feed.cpp ${bench_window_platform_sources})
target_include_directories(bench_window PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(bench_window PUBLIC gaugebench_arguments bench_window_editor bench_serve bench_imgui_backends ${bench_sdl2} ${CMAKE_DL_LIBS})
target_compile_options(bench_window PRIVATE ${GAUGES_WARNINGS})
target_sources(gaugebench PRIVATE cli_window.cpp)
target_link_libraries(gaugebench PRIVATE bench_window)
target_compile_definitions(bench_host PUBLIC GAUGEBENCH_HAS_WINDOW)  # bench/host/build_features.h
