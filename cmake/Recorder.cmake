# Helpers shared by every folder of the project.

# recorder_add_subsystem(<name> [CORE] SOURCES ... LIBS ...)
# A subsystem is a static library; libmain.so links all of them. CORE marks a
# folder's widget-free core: the layer test fails when it reaches Qt Widgets.
# Any subsystem may call the engine (engine/EngineApi.h). Which engine that is
# the program being linked says in its RECORDER_ENGINE property (the real one,
# Delmorra, or the tests' FakeEngine), so the engine comes after every
# subsystem on the link line.
function(recorder_add_subsystem name)
  cmake_parse_arguments(ARG "CORE" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(ARG_CORE)
    set_target_properties(${name} PROPERTIES RECORDER_CORE ON)
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} "$<TARGET_PROPERTY:RECORDER_ENGINE>")
  set_property(GLOBAL APPEND PROPERTY RECORDER_SUBSYSTEMS ${name})
endfunction()

# recorder_add_test(<name> LABELS unit|x11|audio|e2e SOURCES ... LIBS ... [TIMEOUT s] [ALONE] [ARGS ...])
# ARGS: what the test program is run with (for example the test functions
# this entry runs, where one program's functions are run as several tests).
# Every test runs through the sandbox wrapper: its own HOME, XDG folders and
# settings store in a temporary folder that is removed afterwards. ALONE: the
# test runs with no other beside it (it bounds a recording's length or a
# step's time, which another test's load would stretch).
function(recorder_add_test name)
  cmake_parse_arguments(ARG "ALONE" "TIMEOUT" "SOURCES;LIBS;LABELS;ARGS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_LIBS})
  # A test's own file drives the code under test and does little work of its
  # own: a lighter optimisation compiles it about a fifth faster, and a fresh
  # build is half test files. What it tests keeps the release flags.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-O1>)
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
           COMMAND ${CMAKE_SOURCE_DIR}/tests/support/sandbox-run.sh ${label_word} $<TARGET_FILE:${name}> ${ARG_ARGS})
  # Tests running side by side start the longest first (a fresh build has no
  # times of its own yet; a test's time limit is the nearest guess), so that
  # no long test is left running alone at the end.
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT} COST ${ARG_TIMEOUT}
                       ENVIRONMENT "RECORDER_BIN_DIR=${RECORDER_BIN_DIR};RECORDER_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  if(ARG_ALONE)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()

# recorder_write_graph(<file>)
# Writes the build's dependency graph for the layer test: one line per target
# of the project and per imported library it reaches,
#   target <tab> kind <tab> core <tab> source folder <tab> sources <tab> links
# (lists separated by ';', paths relative to the source tree). A library is
# marked core by its RECORDER_CORE property: it must not reach Qt Widgets.
function(recorder_write_graph file)
  set(targets)
  set(folders ${CMAKE_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(here DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subs DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND targets ${here})
    list(APPEND folders ${subs})
  endwhile()
  set(lines)
  set(seen ${targets})
  while(targets)
    list(POP_FRONT targets target)
    get_target_property(kind ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    set(links)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(values ${target} ${property})
      if(values)
        list(APPEND links ${values})
      endif()
    endforeach()
    set(names)
    foreach(link IN LISTS links)
      # Private links of a static library reach its users as $<LINK_ONLY:x>;
      # other generator expressions (the engine chosen per program) are left out.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link MATCHES "^\\$<" OR NOT TARGET ${link})
        continue()
      endif()
      get_target_property(aliased ${link} ALIASED_TARGET)
      if(aliased)
        set(link ${aliased})
      endif()
      list(APPEND names ${link})
      if(NOT link IN_LIST seen)
        list(APPEND seen ${link})
        list(APPEND targets ${link})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES names)
    set(core "")
    set(dir "")
    set(files)
    if(NOT imported)
      get_target_property(core ${target} RECORDER_CORE)
      if(NOT core)
        set(core "")
      endif()
      get_target_property(dir ${target} SOURCE_DIR)
      if(NOT kind STREQUAL "INTERFACE_LIBRARY")
        get_target_property(sources ${target} SOURCES)
        if(NOT sources)
          set(sources)
        endif()
        foreach(source IN LISTS sources)
          if(source MATCHES "^\\$<")
            continue()
          endif()
          get_filename_component(source ${source} ABSOLUTE BASE_DIR ${dir})
          # Generated files (in the build tree) are nobody's folder.
          string(FIND "${source}" "${CMAKE_BINARY_DIR}/" generated)
          if(generated EQUAL 0)
            continue()
          endif()
          file(RELATIVE_PATH source ${CMAKE_SOURCE_DIR} ${source})
          if(NOT source MATCHES "^\\.\\.")
            list(APPEND files ${source})
          endif()
        endforeach()
      endif()
      file(RELATIVE_PATH dir ${CMAKE_SOURCE_DIR} ${dir})
    endif()
    string(REPLACE ";" "," files "${files}")
    string(REPLACE ";" "," names "${names}")
    list(APPEND lines "${target}\t${kind}\t${core}\t${dir}\t${files}\t${names}")
  endwhile()
  string(REPLACE ";" "\n" text "${lines}")
  file(WRITE ${file}.new "${text}\n")
  # Written only when it changed, so that the test is not rebuilt for nothing.
  configure_file(${file}.new ${file} COPYONLY)
endfunction()

# recorder_keep_apart(<folder> <file>...)
# Compiles the named files of a library one by one, outside the units that
# gather its other files (see CMAKE_UNITY_BUILD in the top-level list).
function(recorder_keep_apart dir)
  set(files ${ARGN})
  list(TRANSFORM files PREPEND ${CMAKE_SOURCE_DIR}/${dir}/)
  set_source_files_properties(${files} DIRECTORY ${CMAKE_SOURCE_DIR}/${dir}
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
