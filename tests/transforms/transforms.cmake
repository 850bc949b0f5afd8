qm_add_gtest(transforms_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/transforms_test.cpp
  LIBS qm_transforms)
