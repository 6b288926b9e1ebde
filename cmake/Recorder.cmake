# Helpers shared by every folder of the project.

# recorder_add_subsystem(<name> SOURCES ... LIBS ...)
# A subsystem is a static library; libmain.so links all of them.
# Any subsystem may call the engine (engine/EngineApi.h). Which engine that is
# the program being linked says in its RECORDER_ENGINE property (the real one,
# Delmorra, or the tests' FakeEngine), so the engine comes after every
# subsystem on the link line.
function(recorder_add_subsystem name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} "$<TARGET_PROPERTY:RECORDER_ENGINE>")
  set_property(GLOBAL APPEND PROPERTY RECORDER_SUBSYSTEMS ${name})
endfunction()

# recorder_add_test(<name> LABELS unit|x11|audio|e2e SOURCES ... LIBS ... [TIMEOUT s])
# Every test runs through the sandbox wrapper: its own HOME, XDG folders and
# settings store in a temporary folder that is removed afterwards.
function(recorder_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_LIBS})
  # The engine the test links stands behind the subsystems' engine calls.
  foreach(engine FakeEngine Delmorra)
    if(engine IN_LIST ARG_LIBS)
      set_target_properties(${name} PROPERTIES RECORDER_ENGINE ${engine})
      break()
    endif()
  endforeach()
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  # The wrapper takes the labels as one comma-separated word.
  string(REPLACE ";" "," label_word "${ARG_LABELS}")
  add_test(NAME ${name}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/support/sandbox-run.sh ${label_word} $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT}
                       ENVIRONMENT "RECORDER_BIN_DIR=${RECORDER_BIN_DIR};RECORDER_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
