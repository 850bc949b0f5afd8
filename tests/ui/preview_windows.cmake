find_package(Qt6 REQUIRED COMPONENTS Test)

# Code colouring and the Markdown pane in the main window, offscreen, with
# the plain page view (the web view has its own test).
qm_add_gtest(preview_windows_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/preview_windows_test.cpp
  LIBS qm_ui qm_test_support Qt6::Test)
add_dependencies(preview_windows_test quillmere-markdown)
target_compile_definitions(preview_windows_test PRIVATE
  QM_MARKDOWN_CONVERTER="$<TARGET_FILE:quillmere-markdown>"
  QM_DEFAULTS_DIR="${PROJECT_SOURCE_DIR}/defaults/UserData")
