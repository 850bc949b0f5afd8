# `quillmere code:1.<file>/end` on the 100 MB GBK text against iconv, whole
# processes, medians: `cmake --build <dir> --target code_command_bench`.
if(TARGET quillmere)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_FOUND)
    add_custom_target(code_command_bench
      COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/code_command_bench.py
              $<TARGET_FILE:quillmere> ${PROJECT_SOURCE_DIR}/perf-data/big_gbk.txt 7
      DEPENDS quillmere
      USES_TERMINAL)
  endif()
endif()
