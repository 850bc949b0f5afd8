# The small tools: computer information (real programs run through a pipe),
# automatic scrolling with its timer and editor as ports, the sticky note.
qm_add_gtest(small_tools_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/small_tools_test.cpp
  LIBS qm_tools)
