qm_add_gtest(quick_directory_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/QuickDirectoryTest.cpp
  LIBS qm_document)
