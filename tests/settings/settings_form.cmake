qm_add_gtest(settings_form_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_form_test.cpp ${CMAKE_CURRENT_LIST_DIR}/settings_window_model_test.cpp
  LIBS qm_settings)
