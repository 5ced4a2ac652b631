# Helpers shared by every folder's CMakeLists.txt.

# korvane_library(<target> [FOLDERS <subfolders>...] [DEPENDS <libs>...])
# A static library of every .cpp in the calling folder, or in the FOLDERS
# named below it when the library is split by concern. Headers are included
# from the repository root ("foundation/text/brix_string.h").
function(korvane_library target)
    # LONG names test files (without .cpp) whose tests may run for up to
    # twenty minutes, such as the ones that kill and restart a server again
    # and again.
    cmake_parse_arguments(ARG "" "" "DEPENDS;LONG;FOLDERS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(folder ${ARG_FOLDERS})
        file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
        list(APPEND sources ${folder_sources})
    endforeach()
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
    else()
        # A folder whose code is all in headers so far.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
    endif()
endfunction()

# korvane_tests(DEPENDS <libs>...)
# One GoogleTest executable per tests/*_test.cpp of the calling folder, each
# case registered with CTest. Files in tests/ not ending in _test.cpp are
# shared helpers linked into every executable of that folder.
function(korvane_tests)
    if(NOT KORVANE_BUILD_TESTS)
        return()
    endif()
    # LONG names test files (without .cpp) whose tests may run for up to
    # twenty minutes, such as the ones that kill and restart a server again
    # and again.
    cmake_parse_arguments(ARG "" "" "DEPENDS;LONG" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
    file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    set(helpers ${all})
    if(tests)
        list(REMOVE_ITEM helpers ${tests})
    endif()
    # Named by the folder's path, so that nested folders with the same last
    # name (client/shell, admin/shell) cannot clash: server_engine_x_test.
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" folder "${folder}")
    foreach(test_source ${tests})
        get_filename_component(name ${test_source} NAME_WE)
        set(target ${folder}_${name})
        add_executable(${target} ${test_source} ${helpers})
        target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock
                              GTest::gtest_main)
        target_compile_definitions(${target} PRIVATE
            KORVANE_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
        set(timeout 300)
        if(name IN_LIST ARG_LONG)
            set(timeout 1200)
        endif()
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
            PROPERTIES TIMEOUT ${timeout})
    endforeach()
endfunction()

# korvane_gui_tests(DEPENDS <libs>...)
# Like korvane_tests, for desktop code: each tests/*_test.cpp is linked with
# the desktop harness and its main (platform/ui/testing), which run the tests
# offscreen under the layer's application object. A failing test leaves its
# window pictures in <build folder>/gui_failures.
function(korvane_gui_tests)
    if(NOT KORVANE_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
    file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    set(helpers ${all})
    if(tests)
        list(REMOVE_ITEM helpers ${tests})
    endif()
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" folder "${folder}")
    foreach(test_source ${tests})
        get_filename_component(name ${test_source} NAME_WE)
        set(target ${folder}_${name})
        add_executable(${target} ${test_source} ${helpers})
        target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} korvane_gui_harness)
        target_compile_definitions(${target} PRIVATE
            KORVANE_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
            PROPERTIES TIMEOUT 300
            ENVIRONMENT "KORVANE_GUI_ARTIFACT_DIR=${CMAKE_CURRENT_BINARY_DIR}/gui_failures")
    endforeach()
endfunction()
