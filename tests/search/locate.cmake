qm_add_gtest(locate_list_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/locate_list_test.cpp
  LIBS qm_search)
