# The plug-in exchange with a 10 MB document: what a timer tick costs the
# window's thread, and when the answer is on disk.
add_executable(exchange_bench ${CMAKE_CURRENT_LIST_DIR}/exchange_bench.cpp)
target_link_libraries(exchange_bench PRIVATE qm_extensions)
target_include_directories(exchange_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/bench)
