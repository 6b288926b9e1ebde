# Tests of the shell window and its parts, on the fake engine.
if(TARGET FakeEngine)
  set(shell_test_links app FakeEngine)
  recorder_add_test(tst_TaskHandOff LABELS unit
                    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_TaskHandOff.cpp LIBS ${shell_test_links})
  recorder_add_test(tst_AutoShutdownTips LABELS unit
                    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_AutoShutdownTips.cpp LIBS ${shell_test_links})
  recorder_add_test(tst_ListenAppFull LABELS x11
                    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ListenAppFull.cpp LIBS ${shell_test_links})
  recorder_add_test(tst_SystemTrayIcon LABELS unit
                    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SystemTrayIcon.cpp LIBS ${shell_test_links})
  recorder_add_test(tst_ShellWindow LABELS unit
                    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ShellWindow.cpp LIBS ${shell_test_links})
  recorder_add_test(tst_EditCallbacks LABELS unit
                    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_EditCallbacks.cpp LIBS ${shell_test_links})
  # Our editing-tools library bound and run as the program does. Its parts
  # code many files each: they run as tests of their own, side by side.
  recorder_add_test(tst_EditorLibrary LABELS x11 TIMEOUT 400
                    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_EditorLibrary.cpp LIBS ${shell_test_links} MediaProbe
                    ARGS withoutTheLibraryNothingRuns toolsWriteFilesIntoTheHistory killedMidRunLeavesNoResult)
  add_dependencies(tst_EditorLibrary Editor)
  foreach(part sizesFollowTheSettings picturesFollowTheirSource dialogsLookLikeTheProgram)
    add_test(NAME tst_EditorLibrary_${part}
             COMMAND ${CMAKE_SOURCE_DIR}/tests/support/sandbox-run.sh x11 $<TARGET_FILE:tst_EditorLibrary> ${part})
    set_tests_properties(tst_EditorLibrary_${part} PROPERTIES LABELS x11 TIMEOUT 400 COST 400
                         ENVIRONMENT "RECORDER_BIN_DIR=${RECORDER_BIN_DIR};RECORDER_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  endforeach()
  recorder_add_test(tst_ShellPlacement LABELS x11
                    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ShellPlacement.cpp LIBS ${shell_test_links})
  recorder_add_test(tst_WinTitleBar LABELS unit
                    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_WinTitleBar.cpp LIBS ${shell_test_links})
endif()

# The whole program on the fake engine (built by the program tests beside).
if(TARGET main_fake_engine AND TARGET loader)
  recorder_add_test(tst_TaskHandOffProgram LABELS e2e TIMEOUT 120
                    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_TaskHandOffProgram.cpp LIBS Framework)
  add_dependencies(tst_TaskHandOffProgram loader Quenby Lumvey main_fake_engine)
  target_compile_definitions(tst_TaskHandOffProgram PRIVATE
    LOADER_PATH="$<TARGET_FILE:loader>" QUENBY_PATH="$<TARGET_FILE:Quenby>" LUMVEY_PATH="$<TARGET_FILE:Lumvey>"
    MAIN_PATH="$<TARGET_FILE:main_fake_engine>")
endif()

# Every window of the program opened as a user opens it, in each skin, at
# 100 % and again at 200 % (the X screen's 96 DPI read as 192). A walk takes
# over ten minutes on a loaded 2-core machine running two tests at a time.
if(TARGET FakeEngine)
  recorder_add_test(tst_WindowWalk LABELS x11 TIMEOUT 900
                    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_WindowWalk.cpp LIBS app FakeEngine TestWindows)
  add_dependencies(tst_WindowWalk scheduler_relay)
  add_test(NAME tst_WindowWalkZoom2
           COMMAND ${CMAKE_SOURCE_DIR}/tests/support/sandbox-run.sh x11 $<TARGET_FILE:tst_WindowWalk>)
  set_tests_properties(tst_WindowWalkZoom2 PROPERTIES LABELS x11 TIMEOUT 900 ENVIRONMENT
                       "RECORDER_BIN_DIR=${RECORDER_BIN_DIR};RECORDER_SOURCE_DIR=${CMAKE_SOURCE_DIR};QT_FONT_DPI=192")
  # The whole table is one test function, which QtTest gives five minutes
  # by default (every row together): the walk's own limit is the test's, less
  # half a minute for QtTest to say where it stood.
  foreach(walk tst_WindowWalk tst_WindowWalkZoom2)
    set_property(TEST ${walk} APPEND PROPERTY ENVIRONMENT "QTEST_FUNCTION_TIMEOUT=870000")
  endforeach()
endif()
