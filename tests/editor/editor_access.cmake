# The real QScintilla widget, offscreen.
if(TARGET qm_platform)
  qm_add_gtest(editor_access_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor_access_test.cpp
    LIBS qm_platform)

  qm_add_gtest(scintilla_widget_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/scintilla_widget_test.cpp
    LIBS qm_platform)
endif()

# The search window's model over the real widget.
if(TARGET qm_platform)
  qm_add_gtest(search_window_model_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/search_window_model_test.cpp
    LIBS qm_platform)
endif()

# The replace window's model over the real widget and a time tree.
if(TARGET qm_platform)
  qm_add_gtest(replace_window_model_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/replace_window_model_test.cpp
    LIBS qm_platform)
endif()
