# The file operations window through the real main window, offscreen: its
# key and toolbar button, files dropped on that button, the texts it trades
# with the editor and the renames it carries out.
qm_add_gtest(file_ops_window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_ops_window_test.cpp
  LIBS qm_ui Qt6::Test)
