# Shared build helpers: programs land in the install folder, tools in its data/ folder,
# tests run headless with the install folder known to them.

# sonvera_program(<name> SOURCES ... LIBS ...): a GUI program in the install folder.
function(sonvera_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SONVERA_DIST_DIR})
endfunction()

# sonvera_tool(<name> SOURCES ... LIBS ...): a console tool in the install folder's data/.
function(sonvera_tool name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SONVERA_DATA_DIR})
endfunction()

# sonvera_dist_files(<file> ...): copies skins, sounds and other assets into the install folder.
function(sonvera_dist_files)
  foreach(f ${ARGN})
    get_filename_component(fname ${f} NAME)
    configure_file(${f} ${SONVERA_DIST_DIR}/${fname} COPYONLY)
  endforeach()
endfunction()

# The per-user places of the tests: config, cache and the Music folder (named in the test
# config's user-dirs.dirs) inside the build folder, never the user's own.
set(SONVERA_TEST_CONFIG ${CMAKE_BINARY_DIR}/test-config)
file(WRITE ${SONVERA_TEST_CONFIG}/user-dirs.dirs
     "XDG_MUSIC_DIR=\"${CMAKE_BINARY_DIR}/test-music\"\n")
set(SONVERA_TEST_PLACES
    "XDG_CONFIG_HOME=${SONVERA_TEST_CONFIG};XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache")

# One time limit for every test instead of their own, for builds whose tests run slower
# (the sanitizer build); empty: each test keeps its own.
set(SONVERA_TEST_TIMEOUT "" CACHE STRING "Seconds each test may take, overriding its own limit")

# sonvera_test(<name> SOURCES ... LIBS ... [LABELS ...] [TIMEOUT s]): a Qt Test executable
# registered with CTest, run offscreen, told where the install folder is and given the test
# places above.
function(sonvera_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  if(SONVERA_TEST_TIMEOUT)
    set(T_TIMEOUT ${SONVERA_TEST_TIMEOUT})
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test sonvera_testsupport ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SONVERA_DIST_DIR=${SONVERA_DIST_DIR};QT_LOGGING_RULES=qt.multimedia*=false;${SONVERA_TEST_PLACES}")
endfunction()

# sonvera_skin(<program> <stem> <own rules>): writes <stem>.she into the install folder from the
# suite's common style sheet in the program's colours plus the program's own rules.
function(sonvera_skin program stem rules)
  set(out ${SONVERA_DIST_DIR}/${stem}.she)
  add_custom_command(OUTPUT ${out}
    COMMAND sonvera_skinwriter ${stem} ${rules} ${out}
    DEPENDS sonvera_skinwriter ${rules}
    VERBATIM)
  add_custom_target(${program}_skin ALL DEPENDS ${out})
  add_dependencies(${program} ${program}_skin)
endfunction()
