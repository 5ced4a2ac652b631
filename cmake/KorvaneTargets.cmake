# Helpers shared by every folder's CMakeLists.txt.

# korvane_library(<target> [DESKTOP] [FOLDERS <subfolders>...] [DEPENDS <libs>...]
#                  [EXCLUDE <files>...])
# A static library of every .cpp in the calling folder, or in the FOLDERS
# named below it when the library is split by concern, but the EXCLUDE files
# of the calling folder (a library of their own). Headers are included
# from the repository root ("foundation/text/brix_string.h"). A DESKTOP
# library's files compile the desktop layer's headers precompiled: Qt's widget
# headers, which nearly every file of a desktop library reaches through the
# layer, would otherwise be most of what each of them compiles.
function(korvane_library target)
    cmake_parse_arguments(ARG "DESKTOP" "" "DEPENDS;FOLDERS;EXCLUDE" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(file ${ARG_EXCLUDE})
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endforeach()
    foreach(folder ${ARG_FOLDERS})
        file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
        list(APPEND sources ${folder_sources})
    endforeach()
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
        if(ARG_DESKTOP)
            target_precompile_headers(${target} REUSE_FROM korvane_desktop_headers)
        endif()
        korvane_unity(${target})
    else()
        # A folder whose code is all in headers so far.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
    endif()
endfunction()

# korvane_unity(<target>): the target's files compile KORVANE_UNITY_BATCH at a
# time, each batch as one file that includes them (CMake's unity build), for
# every korvane_library and test program: a file spends most of its compile on
# the headers and templates the files of its target share, and a batch pays
# for them once. The files of a batch share one translation unit, so their
# file-local names must differ (a same-named helper taking other parameters
# would quietly become an overload), and a macro a file defines is undefined
# again at its end. A file that cannot share a unit sets
# SKIP_UNITY_BUILD_INCLUSION; one with source-level compile definitions is
# compiled alone anyway.
set(KORVANE_UNITY_BATCH 8 CACHE STRING
    "Files compiled together in a batch (0: one batch per target)")
option(KORVANE_UNITY_BUILD "Compile the libraries' and test programs' files in batches" ON)
function(korvane_unity target)
    if(KORVANE_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                              UNITY_BUILD_BATCH_SIZE ${KORVANE_UNITY_BATCH})
        # GCC takes the included files for headers and warns of each class
        # whose base or member type lives in its file's anonymous namespace
        # (a test's fixture, a library's file-local helper).
        target_compile_options(${target} PRIVATE
                               $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endif()
endfunction()

# korvane_unoptimised(<target>): the target's own files compile without
# optimisation (the last -O on the command line holds).
function(korvane_unoptimised target)
    target_compile_options(${target} PRIVATE -O0)
endfunction()

# korvane_test_program(<target> SOURCES <files>... [DEPENDS <libs>...] [GUI]
#                      [LONG_SUITES <suites>...] [SHARED_SUITES <suites>...])
# One GoogleTest program; CTest lists each of its tests by name (but for its
# SHARED_SUITES, below). GUI programs
# link the desktop harness and its main (platform/ui/testing), which run the
# tests offscreen under the layer's application object; a failing GUI test
# leaves its window pictures in <build folder>/gui_failures. Tests of a
# LONG_SUITES suite may run for twenty minutes (a server killed and restarted
# again and again); the rest for five. Test code compiles unoptimised, with
# GoogleTest's headers precompiled: it is small next to the code it calls, and
# optimising its expanded assertions took most of the build's time.
#
# The tests of a SHARED_SUITES suite share what the suite sets up once (a
# seeded server): CTest runs them in one process, as one test named
# "<suite>.*" (korvane_add_suite_test), since a process for each test would
# set it all up again.
function(korvane_test_program target)
    cmake_parse_arguments(ARG "GUI" "" "SOURCES;DEPENDS;LONG_SUITES;SHARED_SUITES" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    korvane_unoptimised(${target})
    korvane_unity(${target})
    if(ARG_GUI)
        target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} korvane_gui_harness)
        target_precompile_headers(${target} REUSE_FROM korvane_gui_test_headers)
        set(environment "KORVANE_GUI_ARTIFACT_DIR=${CMAKE_CURRENT_BINARY_DIR}/gui_failures")
    else()
        target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock
                              GTest::gtest_main)
        target_precompile_headers(${target} REUSE_FROM korvane_test_headers)
        set(environment "")
    endif()
    # gtest filters: a suite's tests are <suite>.*, several joined with ':'.
    set(shared "")
    if(ARG_SHARED_SUITES)
        list(JOIN ARG_SHARED_SUITES ".*:" shared)
        set(shared "${shared}.*")
        foreach(suite ${ARG_SHARED_SUITES})
            korvane_add_suite_test(${target} ${suite} "${environment}")
        endforeach()
    endif()
    # Tests are listed when CTest starts, each program run with
    # --gtest_list_tests; a sanitizer build on a loaded machine can take longer
    # than CMake's 5 s for that, which fails the whole run.
    set(discovery DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
    if(KORVANE_TSAN)
        korvane_add_shard_tests(${target} "${shared}" "${ARG_LONG_SUITES}" "${environment}")
    elseif(ARG_LONG_SUITES)
        list(JOIN ARG_LONG_SUITES ".*:" long)
        set(long "${long}.*")
        set(unlisted "-${long}")
        if(shared)
            set(long "${long}-${shared}")
            set(unlisted "${unlisted}:${shared}")
        endif()
        gtest_discover_tests(${target} ${discovery} TEST_FILTER "${long}"
            PROPERTIES TIMEOUT 1200 ENVIRONMENT "${environment}")
        gtest_discover_tests(${target} ${discovery} TEST_FILTER "${unlisted}"
            PROPERTIES TIMEOUT 300 ENVIRONMENT "${environment}")
    elseif(shared)
        gtest_discover_tests(${target} ${discovery} TEST_FILTER "-${shared}"
            PROPERTIES TIMEOUT 300 ENVIRONMENT "${environment}")
    else()
        gtest_discover_tests(${target} ${discovery}
            PROPERTIES TIMEOUT 300 ENVIRONMENT "${environment}")
    endif()
endfunction()

# korvane_add_suite_test(<target> <suite> <environment>): every test of the
# suite in one run of the program, as the CTest test "<suite>.*"; a failure
# names the failing tests in the output. A suite that no longer exists (a
# rename) runs no test, and that fails too, lest its tests silently go.
function(korvane_add_suite_test target suite environment)
    add_test(NAME "${suite}.*" COMMAND ${target} "--gtest_filter=${suite}.*")
    set_tests_properties("${suite}.*" PROPERTIES
        TIMEOUT 1200 ENVIRONMENT "${environment}"
        FAIL_REGULAR_EXPRESSION "Running 0 tests from 0 test suites")
endfunction()

# korvane_add_shard_tests(<target> <shared filter> <long suites> <environment>):
# how the race build (KORVANE_TSAN) runs a test program: its tests but the
# shared suites (which have tests of their own) and the long ones in
# KORVANE_TSAN_SHARDS processes, each running every n-th of them (GoogleTest's
# sharding), as the CTest tests "<target>:<n>". A program built with
# ThreadSanitizer spends a third of a second of processor time starting,
# which a process for each test would pay nine hundred times; and a test left
# running threads meets the next test's in one process, where the race
# check sees them. The long suites kill servers again and again; the race
# build leaves them to the others.
set(KORVANE_TSAN_SHARDS 4 CACHE STRING
    "Processes that run each test program's tests in the race build")
function(korvane_add_shard_tests target shared long environment)
    set(left_out "${shared}")
    foreach(suite ${long})
        if(left_out)
            string(APPEND left_out ":")
        endif()
        string(APPEND left_out "${suite}.*")
    endforeach()
    set(filter "*")
    if(left_out)
        set(filter "-${left_out}")
    endif()
    math(EXPR last "${KORVANE_TSAN_SHARDS} - 1")
    foreach(shard RANGE ${last})
        add_test(NAME "${target}:${shard}" COMMAND ${target} "--gtest_filter=${filter}")
        set(shard_environment ${environment} "GTEST_TOTAL_SHARDS=${KORVANE_TSAN_SHARDS}"
            "GTEST_SHARD_INDEX=${shard}")
        set_tests_properties("${target}:${shard}" PROPERTIES TIMEOUT 900
                             ENVIRONMENT "${shard_environment}")
    endforeach()
endfunction()

# korvane_tests(DEPENDS <libs>... [GUI] [LONG_SUITES <suites>...]
#               [SHARED_SUITES <suites>...])
# One test program, <folder>_tests, of every tests/*.cpp of the calling folder
# (a client/shell folder makes client_shell_tests), so that each helper of
# tests/ is compiled once and each folder links once. The target's name is
# left in KORVANE_TESTS for the folder's own additions.
function(korvane_tests)
    if(NOT KORVANE_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "GUI" "" "DEPENDS;LONG_SUITES;SHARED_SUITES" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(NOT sources)
        return()
    endif()
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" folder "${folder}")
    set(target ${folder}_tests)
    set(gui "")
    if(ARG_GUI)
        set(gui GUI)
    endif()
    korvane_test_program(${target} SOURCES ${sources} DEPENDS ${ARG_DEPENDS} ${gui}
                         LONG_SUITES ${ARG_LONG_SUITES} SHARED_SUITES ${ARG_SHARED_SUITES})
    target_compile_definitions(${target} PRIVATE
        KORVANE_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
    set(KORVANE_TESTS ${target} PARENT_SCOPE)
endfunction()

# korvane_gui_tests(DEPENDS <libs>...): korvane_tests for desktop code.
function(korvane_gui_tests)
    if(NOT KORVANE_BUILD_TESTS)
        return()
    endif()
    korvane_tests(GUI ${ARGN})
    set(KORVANE_TESTS ${KORVANE_TESTS} PARENT_SCOPE)
endfunction()

# korvane_display_tests(<target> DEPENDS <libs>...): the display tests of the
# calling folder (every .cpp in it) as one program, which CTest runs (label
# "display") on a display of its own: an Xvfb with a window manager that
# scripts/display_session.sh starts and ends around it. Failure pictures go
# to <build folder>/display_failures. Compiled as the test programs are, but
# each file alone (the files name their windows alike).
function(korvane_display_tests target)
    if(NOT KORVANE_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(${target} ${sources})
    korvane_unoptimised(${target})
    target_precompile_headers(${target} REUSE_FROM korvane_test_headers)
    target_link_libraries(${target} PRIVATE korvane_display_journey ${ARG_DEPENDS} GTest::gtest_main)
    add_test(NAME ${target}
             COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/display_session.sh $<TARGET_FILE:${target}>)
    set_tests_properties(${target} PROPERTIES LABELS display TIMEOUT 900
        ENVIRONMENT "KORVANE_DISPLAY_ARTIFACT_DIR=${PROJECT_BINARY_DIR}/display_failures")
endfunction()
