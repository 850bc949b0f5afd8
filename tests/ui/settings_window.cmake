# The real "全局设置" window offscreen, with scripted prompts and file dialogs.
qm_add_gtest(settings_window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_window_test.cpp
  LIBS qm_ui)
