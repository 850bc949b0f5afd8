# The search window, the regex wizard and the extraction window, offscreen.
qm_add_gtest(search_windows_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/search_windows_test.cpp
  LIBS qm_ui)
# Scans off the window's thread: hostile expressions, cancel, stop notices.
qm_add_gtest(scan_windows_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scan_windows_test.cpp
  LIBS qm_ui)
