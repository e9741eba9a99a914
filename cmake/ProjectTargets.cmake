# Helpers that keep each folder's CMakeLists short: a folder's sources are
# globbed, so adding a file needs no edit of the build.

# Every header is included by its path from the repository root,
# e.g. #include "media_database/clip3_loader.h".
set(RSTDV_INCLUDE_ROOT ${PROJECT_SOURCE_DIR})

function(rstdv_sources out_var dir)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# A static library of all .cpp files below the calling folder. Position
# independent, because the language builds link it into shared modules.
function(rstdv_folder_library name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    rstdv_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
    if(sources)
        add_library(${name} STATIC ${sources})
        set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        target_include_directories(${name} PUBLIC ${RSTDV_INCLUDE_ROOT})
        target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${RSTDV_INCLUDE_ROOT})
        target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    endif()
endfunction()

# The time in seconds after which CTest ends a test and fails it, so that a
# test that waits for ever fails instead of holding up the run: a generous
# limit, several times what the slowest test takes in the sanitizer build
# on two cores. Every test the project registers has it.
set(RSTDV_TEST_TIMEOUT 600)

# One GoogleTest executable of all .cpp files below the calling folder,
# registered with CTest test by test. Its sources are compiled in batches
# (a unity build), which halves the time the sanitizer build spends on
# tests: names a test file keeps to itself must not clash with those of the
# other test files of its folder.
function(rstdv_folder_tests name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    rstdv_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    target_include_directories(${name} PRIVATE ${RSTDV_INCLUDE_ROOT})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "RSTDV_BUILD_DIR=${PROJECT_BINARY_DIR}"
                   TIMEOUT ${RSTDV_TEST_TIMEOUT})
endfunction()
