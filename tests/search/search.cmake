qm_add_gtest(search_all_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/search_all_test.cpp
  LIBS qm_search)
qm_add_gtest(regex_tools_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/regex_tools_test.cpp
  LIBS qm_search)
