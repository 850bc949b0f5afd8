# The encoding and file tool windows, offscreen (code conversion over the real editor widget).
qm_add_gtest(encoding_tools_windows_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/encoding_tools_windows_test.cpp
  LIBS qm_ui)
