find_package(Qt6 REQUIRED COMPONENTS Test)

# The real ConfirmDialog and the windowed prompt, offscreen.
qm_add_gtest(confirm_dialog_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/confirm_dialog_test.cpp
  LIBS qm_ui Qt6::Test)

# The prompt port without windows (scripted and command-mode answers).
qm_add_gtest(user_prompt_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/user_prompt_test.cpp
  LIBS qm_base)
