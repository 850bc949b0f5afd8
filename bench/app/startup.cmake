# Time from process start to the main window on screen, next to a bare Qt
# window holding the editor widget, medians and ratio:
# `cmake --build <dir> --target startup_bench` (or run startup_bench.sh).
if(TARGET quillmere AND TARGET qscintilla)
  add_executable(startup_floor ${CMAKE_CURRENT_LIST_DIR}/startup_floor.cpp)
  target_link_libraries(startup_floor PRIVATE qscintilla)
  add_custom_target(startup_bench
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/startup_bench.sh
            $<TARGET_FILE:quillmere> $<TARGET_FILE:startup_floor> 10
    DEPENDS quillmere startup_floor
    USES_TERMINAL)
endif()
