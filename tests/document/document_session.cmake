qm_add_gtest(document_session_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DocumentSessionTest.cpp
  LIBS qm_document qm_platform)

qm_add_gtest(document_text_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DocumentTextTest.cpp
  LIBS qm_document)
