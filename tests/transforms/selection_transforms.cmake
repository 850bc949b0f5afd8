qm_add_gtest(selection_transforms_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/selection_transforms_test.cpp
  LIBS qm_transforms qm_platform)
