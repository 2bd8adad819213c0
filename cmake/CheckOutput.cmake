# For the CTest scripts that run a program (cmake -P): prints what the run gave and fails unless its exit
# code is EXPECT_CODE and, where given, stdout matches EXPECT_OUT and stderr matches EXPECT_ERR.
function(check_output code out err)
    message(STATUS "exit code ${code}\n--- stdout\n${out}--- stderr\n${err}")
    if(NOT code STREQUAL EXPECT_CODE)
        message(FATAL_ERROR "expected exit code ${EXPECT_CODE}, got ${code}")
    endif()
    if(DEFINED EXPECT_OUT AND NOT out MATCHES "${EXPECT_OUT}")
        message(FATAL_ERROR "stdout lacks '${EXPECT_OUT}'")
    endif()
    if(DEFINED EXPECT_ERR AND NOT err MATCHES "${EXPECT_ERR}")
        message(FATAL_ERROR "stderr lacks '${EXPECT_ERR}'")
    endif()
endfunction()
