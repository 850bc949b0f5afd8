qm_add_gtest(regex_dialect_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/regex_dialect_test.cpp
  LIBS qm_search)
# Compared with the perl command on the same text.
qm_add_gtest(regex_perl_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/regex_perl_test.cpp
  LIBS qm_search)
