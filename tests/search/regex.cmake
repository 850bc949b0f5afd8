qm_add_gtest(regex_dialect_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/regex_dialect_test.cpp
  LIBS qm_search)
