find_package(Qt6 REQUIRED COMPONENTS Test)

# The live-backup timer, the save indicator bar, the timed-save window and
# the monitor window in file mode over the real editor widget, offscreen.
qm_add_gtest(copies_windows_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/copies_windows_test.cpp
  LIBS qm_ui Qt6::Test)

# Clipboard monitoring with the real X clipboard; xclip writes and reads it from outside.
qm_add_gtest(clipboard_monitor_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/clipboard_monitor_test.cpp
  LIBS qm_ui Qt6::Test
  XVFB)
