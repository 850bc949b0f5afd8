qm_add_gtest(timetree_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/timetree_test.cpp
  LIBS qm_editor)
