qm_add_gtest(path_text_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/path_text_test.cpp
  LIBS qm_settings)
