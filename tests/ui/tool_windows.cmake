# The batch and analysis tool windows through the real main window, offscreen:
# their keys, the built-in 1017, and text outside GBK through every export.
qm_add_gtest(tool_windows_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tool_windows_test.cpp
  LIBS qm_ui Qt6::Test)

# "运行" without a terminal: the question before the first run and the
# output window.
qm_add_gtest(temporary_run_window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/temporary_run_window_test.cpp
  LIBS qm_ui Qt6::Test)
