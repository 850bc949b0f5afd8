qm_add_gtest(code_colouring_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/code_colouring_test.cpp
  LIBS qm_preview qm_test_support)
target_compile_definitions(code_colouring_test PRIVATE QM_DEFAULTS_DIR="${PROJECT_SOURCE_DIR}/defaults/UserData")
