# The locate window over the real editor widget, offscreen.
qm_add_gtest(locate_window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/locate_window_test.cpp
  LIBS qm_ui)
