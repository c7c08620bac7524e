# Conventions shared by every folder of the project.
#
#   tavu_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
#       A static, position-independent library of one area (linked into the app library).
#   tavu_test(<name> SOURCES ... [LIBS ...] [INCLUDES ...] [LABELS unit|integration|e2e] [TIMEOUT s]
#             [WRAPPER cmd ...])
#       A test registered with CTest as <name>. "unit" tests need nothing but the build;
#       "integration" tests start real peers (Kamailio, rtpengine, the test telephone system);
#       "e2e" tests start the real program under Xvfb. A QtTest suite (its first .cpp ends with
#       TAVU_TEST_MAIN and the like, tests/suites/test_suite.h) joins the one test program of its
#       folder and labels, which CTest runs with the suite's name; a GoogleTest test (LIBS names
#       GTest::gtest_main) is a program of its own. INCLUDES are private include folders. WRAPPER
#       runs the test program through a command (one that sets up a display, say) with the program and
#       its arguments last.

set(TAVU_SOURCE_ROOT "${CMAKE_SOURCE_DIR}")

function(tavu_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
    if(TAVU_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()

# AddressSanitizer and UBSan for a target; TEST_CODE for a test program's own sources, which get
# AddressSanitizer only: UBSan's checks make a source at -O0 compile about half as long again, and
# a test's own code is set-up and checks that run once. The libraries it links, the program and
# its journeys keep both.
function(tavu_sanitize target)
  if(TAVU_SANITIZE)
    if("TEST_CODE" IN_LIST ARGN)
      target_compile_options(${target} PRIVATE -fsanitize=address -fno-omit-frame-pointer)
    else()
      target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    endif()
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

function(tavu_common target)
  target_include_directories(${target} PUBLIC "${TAVU_SOURCE_ROOT}" "${TAVU_SOURCE_ROOT}/app")
  tavu_warnings(${target})
  tavu_sanitize(${target} ${ARGN})
endfunction()

function(tavu_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  # GLib's headers name struct members "signals", which Qt defines as a keyword: a library on
  # GStreamer compiles each source on its own, where the GLib headers come before Qt's.
  set(unity ${TAVU_UNITY_BUILD})
  if("PkgConfig::GST" IN_LIST ARG_PUBLIC_LIBS OR "PkgConfig::GST" IN_LIST ARG_PRIVATE_LIBS)
    set(unity OFF)
  endif()
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON UNITY_BUILD ${unity} UNITY_BUILD_BATCH_SIZE 0)
  tavu_common(${name})
  if(unity AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # In a unity source every included .cpp counts as a header, so GCC would flag a coroutine
    # frame that holds a file-local logging category as a header type using an anonymous namespace.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  if(ARG_PUBLIC_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS})
  endif()
  if(ARG_PRIVATE_LIBS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_LIBS})
  endif()
endfunction()

# Tests against the loopback SIP proxy take turns: their call timing should not depend on how
# many other proxies and agents the machine runs at the same moment. Taking turns makes them one
# chain that runs one test at a time, the longest of the whole suite, so CTest starts them before
# the others (COST; a run with no earlier timings would otherwise start them last, in the order
# they were added, and finish the chain alone). The target tavu_peer_tests builds the programs the
# chain runs, so that a test run can start the chain as soon as those are built. Every other test
# that needs the build requires the fixture tree_built (tavu_needs_tree), whose one test,
# tavu_tree_built, waits until the rest of the tree has been built where the run says it is
# building it (TAVU_TREE_BUILT, tests/wait_for_tree.sh) and passes at once where it does not.
#
#   tavu_takes_turns_on_peers(<test> PROGRAMS <targets the test runs>...)
#   tavu_needs_tree(<test>...)
function(tavu_takes_turns_on_peers test)
  cmake_parse_arguments(ARG "" "" "PROGRAMS" ${ARGN})
  set_tests_properties(${test} PROPERTIES RESOURCE_LOCK sip_peers COST 100)
  add_dependencies(tavu_peer_tests ${ARG_PROGRAMS})
endfunction()

function(tavu_needs_tree)
  set_property(TEST ${ARGN} APPEND PROPERTY FIXTURES_REQUIRED tree_built)
endfunction()

# Every Wine test starts from a copy of one prefix booted once per run, before any of them
# (tests/wine/make_prefix.sh, the test tavu_wine_prefix), so no two first Wine starts race.
#
#   tavu_wine_prefix()        the fixture's test, once, in the top folder
#   tavu_uses_wine(<test>...) a test of the current folder starts from that prefix
function(tavu_wine_prefix)
  find_program(TAVU_WINE64 NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine)
  if(TAVU_WINE64)
    add_test(NAME tavu_wine_prefix
      COMMAND bash "${TAVU_SOURCE_ROOT}/tests/wine/make_prefix.sh" "${TAVU_WINE64}" "${CMAKE_BINARY_DIR}/wine-prefix")
    set_tests_properties(tavu_wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix LABELS integration
      TIMEOUT 360 SKIP_RETURN_CODE 77)
  endif()
endfunction()

function(tavu_uses_wine)
  set_property(TEST ${ARGN} APPEND PROPERTY FIXTURES_REQUIRED wine_prefix)
  set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT "TAVU_WINE_TEMPLATE=${CMAKE_BINARY_DIR}/wine-prefix")
endfunction()

# The test program of a folder and label: "<folder>_<label>_tests" ("app_core_l10n_unit_tests" for
# the unit tests of app/core/l10n/tests). It is made on its first suite and gains the sources,
# libraries and include folders of each later one. With TAVU_UNITY_BUILD it compiles as one source,
# so two suites of a folder that define the same name clash at compile time instead of one
# silently taking the other's definition.
#
# A test program's own code is set-up and checks that run once: it compiles without optimisation
# in every build, which takes a tenth to a fifth off each test source's compile time. The
# libraries it tests keep their build's optimisation.
function(_tavu_test_program out labels)
  file(RELATIVE_PATH folder "${TAVU_SOURCE_ROOT}" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REGEX REPLACE "/tests$" "" folder "${folder}")
  string(REPLACE "/" "_" folder "${folder}")
  string(REPLACE "-" "_" folder "${folder}")
  list(JOIN labels "_" kind)
  set(program "${folder}_${kind}_tests")
  if(NOT TARGET ${program})
    add_executable(${program})
    tavu_common(${program} TEST_CODE)
    target_compile_options(${program} PRIVATE -O0)
    target_link_libraries(${program} PRIVATE tavu_test_suites)
    set_target_properties(${program} PROPERTIES UNITY_BUILD ${TAVU_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 0)
    if(TAVU_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${program} PRIVATE -Wno-subobject-linkage)  # as in tavu_library
    endif()
  endif()
  set(${out} ${program} PARENT_SCOPE)
endfunction()

function(tavu_test name)
  if(NOT TAVU_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;INCLUDES;LABELS;WRAPPER" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if("GTest::gtest_main" IN_LIST ARG_LIBS)
    # A GoogleTest program stays a program of its own.
    set(program ${name})
    add_executable(${program} ${ARG_SOURCES})
    tavu_common(${program} TEST_CODE)
    target_compile_options(${program} PRIVATE -O0)
    set(suite "")
  else()
    # A QtTest suite: its first .cpp holds the TAVU_TEST_*MAIN line and names the suite.
    _tavu_test_program(program "${ARG_LABELS}")
    set(main_sources ${ARG_SOURCES})
    list(FILTER main_sources INCLUDE REGEX "\\.cpp$")
    list(GET main_sources 0 main_source)
    get_filename_component(suite "${main_source}" NAME_WLE)
    # A helper source two suites list joins the program once.
    get_target_property(known ${program} SOURCES)
    set(sources "")
    foreach(source IN LISTS ARG_SOURCES)
      get_filename_component(source "${source}" ABSOLUTE)
      if(NOT known OR NOT source IN_LIST known)
        list(APPEND sources "${source}")
      endif()
    endforeach()
    target_sources(${program} PRIVATE ${sources})
  endif()
  target_link_libraries(${program} PRIVATE ${ARG_LIBS})
  if(ARG_INCLUDES)
    target_include_directories(${program} PRIVATE ${ARG_INCLUDES})
  endif()
  add_test(NAME ${name} COMMAND ${ARG_WRAPPER} $<TARGET_FILE:${program}> ${suite})
  # GST_PLUGIN_FEATURE_RANK: a machine without a sound server would let GStreamer fall back to
  # JACK (directly or through OpenAL), whose client blocks for good on a lock that a killed process
  # left in /dev/shm.
  set_tests_properties(${name} PROPERTIES
    LABELS "${ARG_LABELS}"
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=UTC;LANG=C.UTF-8;TAVU_SOURCE_DIR=${TAVU_SOURCE_ROOT};TAVU_BINARY_DIR=${CMAKE_BINARY_DIR};ASAN_OPTIONS=detect_leaks=0:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1;GST_PLUGIN_FEATURE_RANK=jackaudiosink:NONE,jackaudiosrc:NONE,openalsink:NONE,openalsrc:NONE")
  if("tavu_test_peers" IN_LIST ARG_LIBS)
    tavu_takes_turns_on_peers(${name} PROGRAMS ${program})
  else()
    tavu_needs_tree(${name})
  endif()
endfunction()

# Windows code that is Qt-free, checked here without Windows.
#
#   tavu_wine_test(<name> SOURCES ... [LIBS ...] [X11])
#       A test program of its own (no test framework) from SOURCES (paths in this folder; the
#       .cpp files are compiled, the headers only tracked), cross-compiled with mingw-w64 against
#       the Windows libraries LIBS and run under Wine in a throw-away prefix, on a private X
#       display with X11 (windows need one). Label "integration". Nothing without the
#       cross-compiler or Wine.
function(tavu_wine_test name)
  if(NOT TAVU_BUILD_TESTS OR WIN32)
    return()
  endif()
  cmake_parse_arguments(ARG "X11" "" "SOURCES;LIBS" ${ARGN})
  find_program(TAVU_MINGW_CXX x86_64-w64-mingw32-g++)
  find_program(TAVU_WINE64 NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine)
  if(NOT TAVU_MINGW_CXX OR NOT TAVU_WINE64)
    return()
  endif()
  set(exe "${CMAKE_CURRENT_BINARY_DIR}/${name}.exe")
  list(TRANSFORM ARG_SOURCES PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
  set(compiled ${ARG_SOURCES})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  list(TRANSFORM ARG_LIBS PREPEND "-l")
  add_custom_command(OUTPUT "${exe}"
    COMMAND "${TAVU_MINGW_CXX}" -std=c++20 -O1 -Wall -Wextra -Wpedantic -Werror -static
            -DUNICODE -D_UNICODE -D_WIN32_WINNT=0x0A00 -I "${TAVU_SOURCE_ROOT}" ${compiled} -o "${exe}" ${ARG_LIBS}
    DEPENDS ${ARG_SOURCES}
    COMMENT "Cross-compiling ${name}"
    VERBATIM)
  add_custom_target(${name}_exe ALL DEPENDS "${exe}")
  set(display "")
  if(ARG_X11)
    set(display --x11)
  endif()
  add_test(NAME ${name} COMMAND bash "${TAVU_SOURCE_ROOT}/tests/wine/run_under_wine.sh" ${display} "${TAVU_WINE64}" "${exe}")
  set_tests_properties(${name} PROPERTIES LABELS integration TIMEOUT 300)
  tavu_needs_tree(${name})
  tavu_uses_wine(${name})
endfunction()

# Areas of the app library (app/core/<area>, app/features/<area>).
#
#   tavu_app_area(<target> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...]
#                 [QML_URI Tavu.<Area> QML_FILES ... RESOURCES ...])
#       A static library that the app library links. With QML_URI it is also a static QML module
#       (types marked QML_ELEMENT in its SOURCES, and its QML_FILES), imported by the app library.
set_property(GLOBAL PROPERTY TAVU_APP_LIBS "")
set_property(GLOBAL PROPERTY TAVU_QML_PLUGINS "")

function(tavu_app_area target)
  cmake_parse_arguments(ARG "" "QML_URI" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS;QML_FILES;RESOURCES" ${ARGN})
  tavu_library(${target} SOURCES ${ARG_SOURCES} PUBLIC_LIBS ${ARG_PUBLIC_LIBS} PRIVATE_LIBS ${ARG_PRIVATE_LIBS})
  set_property(GLOBAL APPEND PROPERTY TAVU_APP_LIBS ${target})
  if(ARG_QML_URI)
    string(REPLACE "." "/" uri_path "${ARG_QML_URI}")
    qt_add_qml_module(${target}
      URI ${ARG_QML_URI}
      VERSION 1.0
      RESOURCE_PREFIX /qt/qml
      OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/qml/${uri_path}"
      QML_FILES ${ARG_QML_FILES}
      RESOURCES ${ARG_RESOURCES})
    string(REPLACE "." "_" plugin_class "${ARG_QML_URI}")
    set_property(GLOBAL APPEND PROPERTY TAVU_QML_PLUGINS "${target}plugin|${plugin_class}Plugin")
    target_link_libraries(${target} PUBLIC Qt6::Qml Qt6::Quick)
  endif()
endfunction()

# Writes a header that imports every static QML module of the app areas into the app library.
function(tavu_write_qml_imports out_header out_libs)
  get_property(plugins GLOBAL PROPERTY TAVU_QML_PLUGINS)
  set(content "// Generated by CMake: the static QML modules of the app areas.\n#pragma once\n#include <QtQml/qqmlextensionplugin.h>\n")
  set(libs "")
  foreach(entry IN LISTS plugins)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 lib)
    list(GET parts 1 cls)
    string(APPEND content "Q_IMPORT_QML_PLUGIN(${cls})\n")
    list(APPEND libs ${lib})
  endforeach()
  file(GENERATE OUTPUT "${out_header}" CONTENT "${content}")
  set(${out_libs} ${libs} PARENT_SCOPE)
endfunction()

# Back ends of the handheld flavour (a camera, the system call screen, the speakerphone; here only
# their fakes for tests) never reach the desktop program.
#
#   tavu_handheld_backend(<target>)   marks a library as such a back end.
#   tavu_forbid_handheld_backends(<target> ...)   fails the configuration when a marked library is
#       among what a target links, directly or through other libraries.
function(tavu_handheld_backend target)
  set_target_properties(${target} PROPERTIES TAVU_HANDHELD_BACKEND ON)
endfunction()

function(_tavu_linked_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(direct ${current} LINK_LIBRARIES)
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    foreach(lib IN LISTS direct interface)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
      if(lib AND TARGET ${lib})
        list(APPEND queue ${lib})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(tavu_forbid_handheld_backends)
  foreach(target IN LISTS ARGN)
    _tavu_linked_closure(${target} linked)
    foreach(lib IN LISTS linked)
      get_target_property(backend ${lib} TAVU_HANDHELD_BACKEND)
      if(backend)
        message(FATAL_ERROR "${target} links the handheld back end ${lib}")
      endif()
    endforeach()
  endforeach()
endfunction()
