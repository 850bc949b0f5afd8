# The search window, the regex wizard and the extraction window, offscreen.
qm_add_gtest(search_windows_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/search_windows_test.cpp
  LIBS qm_ui)
