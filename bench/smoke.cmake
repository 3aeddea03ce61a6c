# One benchmark at a tiny size, as the test run's smoke check: it must end well and print
# figures ("name value unit" lines), and no line may say that a measured action failed.
# Called by CTest: cmake -DBENCH=<executable> -P smoke.cmake
execute_process(COMMAND ${BENCH} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${BENCH} ended with ${rc}\n${err}")
endif()
string(REGEX MATCH "(^|\n)[A-Za-z0-9_]+ -?[0-9.]+ [^ \n]+" figure "${out}")
if(NOT figure)
    message(FATAL_ERROR "${BENCH} printed no figure\n${err}")
endif()
string(REGEX MATCH "(^|\n)[^\n]*(failed|_wrong)[^\n]*" broken "${out}")
if(broken)
    message(FATAL_ERROR "${BENCH}: ${broken}")
endif()
