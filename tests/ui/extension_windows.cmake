# The extension library's windows offscreen, and plug-ins started as real
# processes through the desktop launcher.
qm_add_gtest(extension_windows_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/extension_windows_test.cpp
  LIBS qm_ui)
