find_package(Qt6 REQUIRED COMPONENTS Test)

# Unpacking behind its progress window, offscreen: work on another thread,
# the window thread free meanwhile, 取消 reaching the work.
qm_add_gtest(unpack_progress_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/unpack_progress_test.cpp
  LIBS qm_ui Qt6::Test)
