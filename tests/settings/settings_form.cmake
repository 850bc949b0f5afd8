qm_add_gtest(settings_form_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SettingsFormTest.cpp ${CMAKE_CURRENT_LIST_DIR}/SettingsWindowModelTest.cpp
  LIBS qm_settings)
