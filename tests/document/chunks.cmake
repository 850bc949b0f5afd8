# Large files: the method question's model, piecewise conversion, the
# encoding previews (core), and the chunks over the real editor widget.
qm_add_gtest(large_file_method_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LargeFileMethodTest.cpp
  LIBS qm_document)

qm_add_gtest(encoding_preview_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EncodingPreviewTest.cpp
  LIBS qm_document)

if(TARGET qm_platform)
  qm_add_gtest(chunk_set_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChunkSetTest.cpp
    LIBS qm_document qm_platform)
endif()
