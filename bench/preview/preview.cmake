# Markdown: 10 MiB through our converter against the cmark-gfm command with
# the same extensions, in the same run (`markdown_bench [runs]`).
add_executable(markdown_bench ${CMAKE_CURRENT_LIST_DIR}/markdown_bench.cpp)
target_link_libraries(markdown_bench PRIVATE qm_preview)
target_include_directories(markdown_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
add_dependencies(markdown_bench quillmere-markdown)
target_compile_definitions(markdown_bench PRIVATE QM_MARKDOWN_CONVERTER="$<TARGET_FILE:quillmere-markdown>")

# Opening a 20 MiB .cpp file in the main window with colouring by extension
# on and off: time until the text is painted and a typed key has landed.
if(TARGET qm_ui)
  add_executable(colour_open_bench ${CMAKE_CURRENT_LIST_DIR}/colour_open_bench.cpp)
  target_link_libraries(colour_open_bench PRIVATE qm_ui)
  target_include_directories(colour_open_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
  target_compile_definitions(colour_open_bench PRIVATE QM_DEFAULTS_DIR="${PROJECT_SOURCE_DIR}/defaults/UserData")
endif()
