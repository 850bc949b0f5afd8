# One live-backup write by text size (the figures behind LiveBackupSchedule).
add_executable(live_backup_bench ${CMAKE_CURRENT_LIST_DIR}/live_backup_bench.cpp)
target_link_libraries(live_backup_bench PRIVATE qm_backup)
target_include_directories(live_backup_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
