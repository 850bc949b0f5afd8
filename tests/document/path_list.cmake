qm_add_gtest(path_list_tests SOURCES PathListTest.cpp LIBS qm_document)
