# The extension library: IDlist.ini and plug-in records, info and run, the
# windows' models, LikePI.ini.
qm_add_gtest(extension_library_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/extension_library_test.cpp
  LIBS qm_extensions)

# File formats and rules of plug-ins: rich text, desktop entries, how a
# plug-in path is started.
qm_add_gtest(extension_formats_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/extension_formats_test.cpp
  LIBS qm_extensions)
