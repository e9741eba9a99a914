# Fails when a command of the product holds a symbol of the test framework:
# the commands link no test code, so none of its runtime starts before their
# main. Run by CTest as
#   cmake -DNM=nm -DCOMMANDS="<command>;..." -P commands_hold_no_test_framework.cmake
foreach(command IN LISTS COMMANDS)
    execute_process(COMMAND ${NM} -C ${command} OUTPUT_VARIABLE symbols ERROR_VARIABLE problem
                    RESULT_VARIABLE listed)
    if(NOT listed EQUAL 0 OR symbols STREQUAL "")
        message(FATAL_ERROR "${NM} cannot list the symbols of ${command}: ${problem}")
    endif()
    string(REGEX MATCHALL "[^\n]*testing::[^\n]*" framework "${symbols}")
    list(LENGTH framework count)
    if(count GREATER 0)
        list(GET framework 0 first)
        message(FATAL_ERROR "${command} holds ${count} symbols of the test framework, "
                            "such as\n  ${first}")
    endif()
    message("${command} holds no symbol of the test framework")
endforeach()
