find_package(Qt6 REQUIRED COMPONENTS Test)

# The archive browser "Zerva库", offscreen, against real archive folders:
# controls found by their captions, the menus' actions, the habits.
qm_add_gtest(archive_browser_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/archive_browser_test.cpp
  LIBS qm_ui Qt6::Test)
