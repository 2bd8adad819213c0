# Runs quorvel-save once and checks its exit code and output:
#   cmake -DEXE=path -DARGS="a;b" -DEXPECT_CODE=n [-DEXPECT_OUT=regex] [-DEXPECT_ERR=regex]
#         [-DEXPECT_OUT_FILE=path] -P CheckTool.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/CheckOutput.cmake)
execute_process(COMMAND ${EXE} ${ARGS} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
check_output("${code}" "${out}" "${err}")
if(DEFINED EXPECT_OUT_FILE)
    file(READ ${EXPECT_OUT_FILE} expected)
    if(NOT out STREQUAL expected)
        message(FATAL_ERROR "stdout differs from ${EXPECT_OUT_FILE}")
    endif()
endif()
