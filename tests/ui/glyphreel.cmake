# The character-animation player through the real main window, offscreen:
# playback on an injected clock, the command's consent, exports, pictures,
# and a real video made by ffmpeg converted and played.
qm_add_gtest(glyphreel_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/glyphreel_test.cpp
  LIBS qm_ui Qt6::Test)
