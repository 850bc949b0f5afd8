# The quick-directory walk over a large favourite folder: rate, and the
# longest step the window waits for; `find -L` of the same tree for scale.
add_executable(quick_directory_bench ${CMAKE_CURRENT_LIST_DIR}/quick_directory_bench.cpp)
target_link_libraries(quick_directory_bench PRIVATE qm_recent)
target_include_directories(quick_directory_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
