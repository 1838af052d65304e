# The bench as a product: panels from panel.cfg, the simulated world from a
# scenario, headless runs with pictures, trace and summary (both builds), and
# natively the SDL2 window and the plots. Included from bench/CMakeLists.txt.
add_library(bench_product STATIC
  panel_config.cpp
  scenario.cpp
  simulation.cpp
  trace.cpp
  panel_picture.cpp
  run_setup.cpp)
target_include_directories(bench_product PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(bench_product PUBLIC bench_core)
target_compile_options(bench_product PRIVATE ${GAUGES_WARNINGS})
target_compile_definitions(bench_product PRIVATE GAUGEBENCH_SOURCE_DEMO_DIR="${CMAKE_CURRENT_SOURCE_DIR}/demo")
# toml++ is header-only: the Windows build takes Debian's headers, copied
# apart so that the cross compiler sees no other host header.
if(GAUGES_WIN32)
  find_path(TOMLPP_HOST_INCLUDE toml++/toml.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT TOMLPP_HOST_INCLUDE)
    message(FATAL_ERROR "toml++ headers not found (Debian: libtomlplusplus-dev)")
  endif()
  file(COPY "${TOMLPP_HOST_INCLUDE}/toml++" DESTINATION "${CMAKE_BINARY_DIR}/host_headers")
  target_include_directories(bench_product SYSTEM PRIVATE "${CMAKE_BINARY_DIR}/host_headers")
endif()

target_sources(gaugebench PRIVATE cli_run.cpp)
target_link_libraries(gaugebench PRIVATE bench_product)

# The demo beside the program: panel.cfg and flight.toml copied, the
# background drawn with cairo at build time (natively; the Windows build
# takes the drawn bitmap from the native build's demo folder when given
# -DGAUGEBENCH_DEMO_BACKGROUND=<path>).
set(demo_out "${GAUGES_DIST_DIR}/demo")
set(demo_files ${CMAKE_CURRENT_SOURCE_DIR}/demo/panel.cfg ${CMAKE_CURRENT_SOURCE_DIR}/demo/flight.toml)
if(NOT GAUGES_WIN32)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(BENCH_CAIRO REQUIRED IMPORTED_TARGET cairo)
  add_executable(demo_background demo/make_background.cpp)
  target_link_libraries(demo_background PRIVATE PkgConfig::BENCH_CAIRO m)
  target_compile_options(demo_background PRIVATE ${GAUGES_WARNINGS})
  if(GAUGES_SANITIZE OR GAUGES_FUZZ)  # a build-time tool: not instrumented (fontconfig leaks at exit)
    target_compile_options(demo_background PRIVATE -fno-sanitize=all)
    target_link_options(demo_background PRIVATE -fno-sanitize=all)
  endif()
  set(demo_background_command demo_background "${demo_out}/panel_background.bmp")
  set(demo_background_depends demo_background)
elseif(GAUGEBENCH_DEMO_BACKGROUND)
  set(demo_background_command ${CMAKE_COMMAND} -E copy "${GAUGEBENCH_DEMO_BACKGROUND}" "${demo_out}/panel_background.bmp")
  set(demo_background_depends "${GAUGEBENCH_DEMO_BACKGROUND}")
endif()
if(demo_background_command)
  add_custom_command(OUTPUT "${demo_out}/panel_background.bmp"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${demo_out}"
    COMMAND ${demo_background_command}
    DEPENDS ${demo_background_depends}
    COMMENT "Drawing the demo panel background")
  set(demo_outputs "${demo_out}/panel_background.bmp")
endif()
foreach(f ${demo_files})
  get_filename_component(name "${f}" NAME)
  add_custom_command(OUTPUT "${demo_out}/${name}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${demo_out}"
    COMMAND ${CMAKE_COMMAND} -E copy "${f}" "${demo_out}/${name}"
    DEPENDS "${f}")
  list(APPEND demo_outputs "${demo_out}/${name}")
endforeach()
add_custom_target(bench_demo ALL DEPENDS ${demo_outputs})
add_dependencies(gaugebench bench_demo)

# Natively: plots (cairo) and the window (SDL2).
if(NOT GAUGES_WIN32)
  add_library(bench_plot STATIC plot.cpp)
  target_include_directories(bench_plot PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(bench_plot PUBLIC bench_product PkgConfig::BENCH_CAIRO)
  target_compile_options(bench_plot PRIVATE ${GAUGES_WARNINGS})
  target_sources(gaugebench PRIVATE cli_plot.cpp)
  target_link_libraries(gaugebench PRIVATE bench_plot)
  target_compile_definitions(gaugebench PRIVATE GAUGEBENCH_HAS_PLOT)
endif()
if(NOT GAUGES_WIN32)
  find_package(SDL2 REQUIRED)
  add_library(bench_window STATIC window.cpp)
  target_include_directories(bench_window PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(bench_window PUBLIC bench_product SDL2::SDL2 PkgConfig::BENCH_CAIRO ${CMAKE_DL_LIBS})
  target_compile_options(bench_window PRIVATE ${GAUGES_WARNINGS})
  target_sources(gaugebench PRIVATE cli_window.cpp)
  target_link_libraries(gaugebench PRIVATE bench_window)
  target_compile_definitions(gaugebench PRIVATE GAUGEBENCH_HAS_WINDOW)
endif()
