# ChunkSet::load of the 100 MB GBK text over the real editor widget: time and peak memory.
if(TARGET qm_platform)
  add_executable(chunks_bench ${CMAKE_CURRENT_LIST_DIR}/chunks_bench.cpp)
  target_link_libraries(chunks_bench PRIVATE qm_largefile qm_platform)
  target_include_directories(chunks_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
endif()

# A 1 GiB GBK file through chunks: open, last chunk, typing, save; time, progress, peak memory.
if(TARGET qm_platform)
  add_executable(large_chunks_bench ${CMAKE_CURRENT_LIST_DIR}/large_chunks_bench.cpp)
  target_link_libraries(large_chunks_bench PRIVATE qm_largefile qm_document qm_platform)
  target_include_directories(large_chunks_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
endif()
