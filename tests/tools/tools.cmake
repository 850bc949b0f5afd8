# The batch generator, text analysis and statistics, and the line tools, on
# their own; the ZIP size is checked against an archive minizip really writes.
qm_add_gtest(tools_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/batch_generator_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/sequence_check_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/text_statistics_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/character_tally_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/line_combiner_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/outside_gbk_test.cpp
  LIBS qm_tools qm_document)

# The column selection over the real QScintilla widget, offscreen.
if(TARGET qm_platform)
  qm_add_gtest(column_selector_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/column_selector_test.cpp
    LIBS qm_tools qm_platform)
endif()
