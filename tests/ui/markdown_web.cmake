# The exported page in the real web engine, offscreen: the only test that
# links WebEngine.
if(TARGET qm_ui_web)
  find_package(Qt6 REQUIRED COMPONENTS Test WebEngineWidgets)
  qm_add_gtest(markdown_web_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/markdown_web_test.cpp
    LIBS qm_ui_web Qt6::Test)
  add_dependencies(markdown_web_test quillmere-markdown)
  target_compile_definitions(markdown_web_test PRIVATE
    QM_MARKDOWN_CONVERTER="$<TARGET_FILE:quillmere-markdown>"
    QM_DEFAULTS_DIR="${PROJECT_SOURCE_DIR}/defaults/UserData")
  # Chromium's sandbox does not start as root (CI); the GPU is absent.
  set_tests_properties(markdown_web_test PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu")
endif()
