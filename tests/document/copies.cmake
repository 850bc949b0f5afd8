# Copies after a save, the live backup, real-time edit mode, the save
# indicator, the timed save and monitor mode (models over the real editor
# widget, offscreen).
qm_add_gtest(copy_store_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CopyStoreTest.cpp
  LIBS qm_document qm_platform)

qm_add_gtest(live_backup_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LiveBackupTest.cpp
  LIBS qm_document qm_platform)

qm_add_gtest(save_timing_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SaveTimingTest.cpp
  LIBS qm_document)

find_package(Qt6 REQUIRED COMPONENTS Test)
qm_add_gtest(real_time_edit_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RealTimeEditTest.cpp
  LIBS qm_document qm_platform Qt6::Test)

qm_add_gtest(text_monitor_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TextMonitorTest.cpp
  LIBS qm_document qm_platform)
