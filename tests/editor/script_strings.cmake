qm_add_gtest(script_strings_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/script_strings_test.cpp
  LIBS qm_editor)
