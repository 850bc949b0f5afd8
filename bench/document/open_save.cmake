# DocumentSession::open (quick load) and saving as UTF-8 of the 100 MB GBK
# text over the real editor widget, against iconv plus a bare SCI_SETTEXT.
if(TARGET qm_platform AND TARGET qm_test_support)
  add_executable(open_save_bench ${CMAKE_CURRENT_LIST_DIR}/open_save_bench.cpp)
  target_link_libraries(open_save_bench PRIVATE qm_document qm_platform qm_test_support)
  target_include_directories(open_save_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
endif()
