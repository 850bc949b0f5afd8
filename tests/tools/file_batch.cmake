# "文件批量处理" on temporary folders: the list, replacement with backups,
# merging, splitting, and the faults (read-only, vanished, full disk).
qm_add_gtest(file_batch_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_batch_test.cpp
  LIBS qm_tools)
