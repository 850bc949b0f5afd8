if(TARGET qm_app_core)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  # The main window's chrome: every top button, toolbar button, left menu
  # entry, key and start: target against the window it opens or its
  # disabled state; the save mark; the narrow bottom bar; Qt's translations.
  qm_add_gtest(chrome_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/chrome_test.cpp
            ${PROJECT_SOURCE_DIR}/src/app/WindowCommands.cpp
    LIBS qm_ui qm_app_core Qt6::Test)
endif()
