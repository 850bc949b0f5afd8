qm_add_gtest(regex_dialect_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/regex_dialect_test.cpp
  LIBS qm_search)
# Compared with the perl command on the same text.
qm_add_gtest(regex_perl_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/regex_perl_test.cpp
  LIBS qm_search)
# Scans that stop on the engine's limits, their budget and cancel.
qm_add_gtest(scan_limits_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scan_limits_test.cpp
  LIBS qm_search)
