# "文件批量处理" offscreen: built-in 1016 through the main window, a run on
# the worker thread with its counter and messages, the list menu and keys.
qm_add_gtest(file_batch_window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_batch_window_test.cpp
  LIBS qm_ui Qt6::Test)
