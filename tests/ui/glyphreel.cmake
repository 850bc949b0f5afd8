# The character-animation player through the real main window, offscreen:
# playback on an injected clock, the command's consent, exports, pictures,
# and a real video made by ffmpeg converted and played.
qm_add_gtest(glyphreel_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/glyphreel_test.cpp
  LIBS qm_ui Qt6::Test)

# Drags without local files on every drop handler, and music without a
# sound back end: each in a child process, where a crash fails the test.
qm_add_gtest(crash_guard_process_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/crash_guard_process_test.cpp
  LIBS qm_ui Qt6::Test)
