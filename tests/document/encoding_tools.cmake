# "文本编码预览" and "内码转换" (core), on temporary folders.
qm_add_gtest(encoding_tools_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/encoding_tools_test.cpp
  LIBS qm_document)
