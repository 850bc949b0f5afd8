# The plug-in exchange against a real folder, with the document held in memory.
qm_add_gtest(plugin_exchange_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/plugin_exchange_test.cpp
  LIBS qm_extensions)
