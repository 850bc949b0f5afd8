find_package(Qt6 REQUIRED COMPONENTS Test)

# The main window's keyboard commands on the real editor widget, offscreen.
qm_add_gtest(main_window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_window_test.cpp
  LIBS qm_ui Qt6::Test)
