# Fails when a source file outside tests/ includes a file of tests/: the
# product is built without its tests. The product's folders are those of the
# source tree that hold a CMakeLists.txt (build trees hold none). Run by
# CTest as
#   cmake -DSOURCE_DIR=<source tree> -P product_includes_no_tests.cmake
file(GLOB folders LIST_DIRECTORIES true ${SOURCE_DIR}/*)
set(checked 0)
set(offenders "")
foreach(folder IN LISTS folders)
    get_filename_component(name ${folder} NAME)
    if(NOT IS_DIRECTORY ${folder} OR NOT EXISTS ${folder}/CMakeLists.txt OR name STREQUAL "tests")
        continue()
    endif()
    file(GLOB_RECURSE sources ${folder}/*.h ${folder}/*.hpp ${folder}/*.c ${folder}/*.cpp
                              ${folder}/*.in)
    foreach(source IN LISTS sources)
        math(EXPR checked "${checked} + 1")
        file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]tests/")
        if(includes)
            file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
            list(APPEND offenders "${shown}: ${includes}")
        endif()
    endforeach()
endforeach()
if(checked EQUAL 0)
    message(FATAL_ERROR "no source file found outside tests/ under ${SOURCE_DIR}")
endif()
if(offenders)
    list(JOIN offenders "\n  " shown)
    message(FATAL_ERROR "files outside tests/ include files of tests/:\n  ${shown}")
endif()
message("none of the ${checked} source files outside tests/ includes a file of tests/")
