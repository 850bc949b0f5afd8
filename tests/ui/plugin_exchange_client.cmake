# The plug-in exchange driven by its timer and by outside client processes
# (docs/plugin-client.sh), with the document held in memory.
qm_add_gtest(plugin_exchange_client_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/plugin_exchange_client_test.cpp
  LIBS qm_ui)

# The same outside client against the whole editor, offscreen.
qm_add_gtest(main_window_exchange_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_window_exchange_test.cpp
  LIBS qm_ui)
