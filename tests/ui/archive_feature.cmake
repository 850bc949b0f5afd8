find_package(Qt6 REQUIRED COMPONENTS Test)

# The archive's save button, panel, editor-menu entries and open requests in
# the real main window, offscreen, against a real archive folder.
qm_add_gtest(archive_feature_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/archive_feature_test.cpp
  LIBS qm_ui Qt6::Test)
