# The encoding previews (core).
qm_add_gtest(encoding_preview_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/encoding_preview_test.cpp
  LIBS qm_document)
