# Line breaks of every kind through the document (real widget, offscreen)
# and the tools that split or join lines.
if(TARGET qm_platform)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  qm_add_gtest(line_breaks_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/line_breaks_test.cpp
    LIBS qm_tools qm_document qm_platform Qt6::Test)
endif()
