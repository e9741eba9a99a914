# Fails when a test of the build tree has no time limit (TIMEOUT): a test of
# it that waited for ever would hold the whole run up. Run by CTest as
#   cmake -DCTEST_COMMAND=ctest -DBUILD_DIR=<build tree> -P every_test_has_a_time_limit.cmake
execute_process(COMMAND ${CTEST_COMMAND} --test-dir ${BUILD_DIR} --show-only=json-v1
                OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
    message(FATAL_ERROR "ctest cannot list the tests of ${BUILD_DIR}")
endif()
string(JSON tests LENGTH "${listing}" tests)
string(REGEX MATCHALL "\"name\" *: *\"TIMEOUT\"" limits "${listing}")
list(LENGTH limits limited)
if(NOT limited EQUAL tests)
    math(EXPR unlimited "${tests} - ${limited}")
    message(FATAL_ERROR "${unlimited} of the ${tests} tests have no TIMEOUT "
                        "(ctest --show-only=json-v1 lists each test's properties)")
endif()
message("each of the ${tests} tests has a TIMEOUT")
