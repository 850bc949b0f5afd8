# Interface skins on the real main window (the shipped one and damaged ones),
# the custom opacity, and the three small tools through their built-in IDs.
qm_add_gtest(appearance_windows_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/appearance_windows_test.cpp
  LIBS qm_ui Qt6::Test)
target_compile_definitions(appearance_windows_test PRIVATE QM_DEFAULTS_DIR="${PROJECT_SOURCE_DIR}/defaults/UserData")
