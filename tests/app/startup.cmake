if(TARGET qm_app_core)
  # The daily sentence's texts and dates, and the update check's timing and
  # answers, without a window or a network.
  qm_add_gtest(startup_core_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_core_test.cpp
    LIBS qm_app_core)
endif()
