find_package(Qt6 REQUIRED COMPONENTS Test)

# The quick-directory tree and the recent-files list, offscreen.
qm_add_gtest(quick_directory_tree_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/quick_directory_tree_test.cpp
  LIBS qm_ui Qt6::Test)

# The editor's context menu with the real X clipboard; xclip reads and writes it from outside.
qm_add_gtest(context_menu_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/context_menu_test.cpp
  LIBS qm_ui
  XVFB)
