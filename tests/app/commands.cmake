if(TARGET qm_app_core)
  # The interpreter and the start-up loop on real files, with an in-memory clipboard.
  qm_add_gtest(command_interpreter_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/command_interpreter_test.cpp
    LIBS qm_app_core)
  qm_add_gtest(streamed_conversion_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/streamed_conversion_test.cpp
    LIBS qm_app_core)
  qm_add_gtest(start_commands_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/start_commands_test.cpp
    LIBS qm_app_core)

  # The built program as a command: the real X clipboard with xclip reading
  # and writing, no display at all, "open" with "/end".
  if(TARGET quillmere)
    qm_add_gtest(command_line_test XVFB
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp
      LIBS qm_codec qm_base)
    target_compile_definitions(command_line_test PRIVATE QM_QUILLMERE_EXE="$<TARGET_FILE:quillmere>")
    add_dependencies(command_line_test quillmere)
  endif()
endif()

# The live backup brings typed text back after the editor was killed.
if(TARGET quillmere)
  qm_add_gtest(live_backup_process_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/live_backup_process_test.cpp
    LIBS qm_settings qm_codec qm_base)
  target_compile_definitions(live_backup_process_test PRIVATE QM_QUILLMERE_EXE="$<TARGET_FILE:quillmere>")
  add_dependencies(live_backup_process_test quillmere)
endif()

# Killed runs, damaged settings and archives met by the real editor.
if(TARGET quillmere)
  pkg_check_modules(MINIZIP_TEST REQUIRED IMPORTED_TARGET minizip)
  qm_add_gtest(document_safety_process_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/document_safety_process_test.cpp
    LIBS qm_settings qm_codec qm_base PkgConfig::MINIZIP_TEST)
  target_compile_definitions(document_safety_process_test PRIVATE QM_QUILLMERE_EXE="$<TARGET_FILE:quillmere>")
  add_dependencies(document_safety_process_test quillmere)
endif()
