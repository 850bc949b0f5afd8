# EditorAccess over the real widget: find stepping, whole-text loading, caret moves.
if(TARGET qm_platform)
  add_executable(editor_access_bench ${CMAKE_CURRENT_LIST_DIR}/editor_access_bench.cpp)
  target_link_libraries(editor_access_bench PRIVATE qm_platform)
  target_include_directories(editor_access_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
endif()

# A keystroke in a text that is one 5 MB line, over the real widget.
if(TARGET qm_platform)
  add_executable(long_line_bench ${CMAKE_CURRENT_LIST_DIR}/long_line_bench.cpp)
  target_link_libraries(long_line_bench PRIVATE qm_platform)
  target_include_directories(long_line_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
endif()
