qm_add_gtest(replace_engine_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/replace_engine_test.cpp
  LIBS qm_search)
