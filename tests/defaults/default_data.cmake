find_package(pugixml REQUIRED)
qm_add_gtest(default_data_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/first_run_test.cpp ${CMAKE_CURRENT_LIST_DIR}/default_content_test.cpp
  LIBS qm_defaults qm_extensions qm_settings pugixml::pugixml)
target_compile_definitions(default_data_tests PRIVATE QM_DEFAULTS_DIR="${PROJECT_SOURCE_DIR}/defaults/UserData")
