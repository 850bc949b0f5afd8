qm_add_gtest(markdown_folder_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/markdown_folder_test.cpp
  LIBS qm_preview)
# The real converter, built beside the editor.
add_dependencies(markdown_folder_test quillmere-markdown)
target_compile_definitions(markdown_folder_test PRIVATE
  QM_MARKDOWN_CONVERTER="$<TARGET_FILE:quillmere-markdown>"
  QM_DEFAULTS_DIR="${PROJECT_SOURCE_DIR}/defaults/UserData")
