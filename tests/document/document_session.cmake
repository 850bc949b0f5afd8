qm_add_gtest(document_session_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/document_session_test.cpp
  LIBS qm_largefile qm_document qm_platform)

qm_add_gtest(document_text_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/document_text_test.cpp
  LIBS qm_document)
