add_executable(transforms_bench ${CMAKE_CURRENT_LIST_DIR}/transforms_bench.cpp)
target_link_libraries(transforms_bench PRIVATE qm_transforms)
target_compile_definitions(transforms_bench PRIVATE QM_PERF_DATA_DIR="${PROJECT_SOURCE_DIR}/perf-data")
