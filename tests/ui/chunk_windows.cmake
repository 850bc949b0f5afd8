find_package(Qt6 REQUIRED COMPONENTS Test)

# The large-file method window and the chunk switcher over the real editor
# widget, offscreen.
qm_add_gtest(chunk_windows_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/chunk_windows_test.cpp
  LIBS qm_ui Qt6::Test)

# The encoding-choice window and the encoding report window, offscreen.
qm_add_gtest(encoding_windows_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/encoding_windows_test.cpp
  LIBS qm_ui Qt6::Test)
