# "拖放文件转换" and "文件拖放替换" (core), on temporary folders.
qm_add_gtest(drop_tools_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/drop_tools_test.cpp
  LIBS qm_tools)
