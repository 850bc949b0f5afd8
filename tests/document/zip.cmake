qm_add_gtest(zip_archive_tests SOURCES ZipArchiveTest.cpp LIBS qm_document)
