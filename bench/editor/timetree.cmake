add_executable(timetree_bench ${CMAKE_CURRENT_LIST_DIR}/timetree_bench.cpp)
target_link_libraries(timetree_bench PRIVATE qm_editor)
target_compile_definitions(timetree_bench PRIVATE QM_PERF_DATA_DIR="${PROJECT_SOURCE_DIR}/perf-data")
