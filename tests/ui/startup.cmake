if(TARGET qm_app_core)
  find_package(Qt6 REQUIRED COMPONENTS Test Network)
  # The main window's start-up and close: geometry in Habit.ini, the close
  # question, transparency, the daily sentence, start.txt and the update
  # notice against a local server.
  qm_add_gtest(startup_window_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_window_test.cpp
    LIBS qm_ui qm_app_core Qt6::Test Qt6::Network)
endif()
