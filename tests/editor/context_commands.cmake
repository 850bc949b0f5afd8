# The context menu's commands; the widget ones on the real QScintilla widget, offscreen.
if(TARGET qm_platform)
  qm_add_gtest(context_commands_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/context_commands_test.cpp
    LIBS qm_platform)
endif()
