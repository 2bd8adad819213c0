# Fuzzing and the reliability suites of the readers and of saving.
#
# -DQV_FUZZ=ON (clang only) instruments every library for libFuzzer, checked by AddressSanitizer and
# UndefinedBehaviorSanitizer, and adds one fuzzer per reader that meets outside bytes: fuzz_save_file
# (save files: the record-graph library and the save reader, then the saveables) and fuzz_content (asset,
# scene and template files). scripts/fuzz configures, seeds and runs them. With QV_FUZZ_COVERAGE=ON they
# are built with source-based coverage instead of the sanitizers, to measure what a corpus reaches.
#
# Every ordinary build with tests gets test_fuzz_regressions, which replays the inputs the fuzzers found
# (tests/fuzz/regressions/<target>/), and test_reliability, which kills a saving process at random moments.
include_guard(GLOBAL)
option(QV_FUZZ "Build the libFuzzer targets (clang only)" OFF)
option(QV_FUZZ_COVERAGE "With QV_FUZZ: source-based coverage instead of the sanitizers" OFF)

if(QV_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "QV_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
    endif()
    # Compile options made here reach every library defined after this file is included.
    if(QV_FUZZ_COVERAGE)
        add_compile_options(-fsanitize=fuzzer-no-link -fprofile-instr-generate -fcoverage-mapping)
        add_link_options(-fprofile-instr-generate)
    else()
        # clang 14 cannot emit coroutine frames with both coverage counters and function-type checks
        # ("Cannot represent a difference across sections"): the latter go.
        add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
            -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
        add_link_options(-fsanitize=address,undefined)
    endif()
endif()

# Deferred to the end of the root folder, once every library exists.
function(qv_reliability_targets)
    set(fuzz_dir ${PROJECT_SOURCE_DIR}/tests/fuzz)
    # The content target loads the engine's test types, so that fixtures and their mutations reach
    # real fields.
    set(content_srcs ${fuzz_dir}/ContentTarget.cpp ${PROJECT_SOURCE_DIR}/tests/engine/assets/AssetTestTypes.cpp
        ${PROJECT_SOURCE_DIR}/tests/engine/scene/SceneTestComponents.cpp)
    set(target_includes ${PROJECT_SOURCE_DIR}/tests/engine/assets ${PROJECT_SOURCE_DIR}/tests/engine/scene)
    qv_whole_archive(fuzz_deps quorvel_saving)

    if(QV_FUZZ)
        foreach(fuzzer IN ITEMS save_file content)
            if(fuzzer STREQUAL "save_file")
                set(srcs ${fuzz_dir}/SaveFileTarget.cpp)
                set(class fuzz::SaveFileTarget)
            else()
                set(srcs ${content_srcs})
                set(class fuzz::ContentTarget)
            endif()
            add_executable(fuzz_${fuzzer} ${fuzz_dir}/FuzzEntry.cpp ${srcs})
            target_include_directories(fuzz_${fuzzer} PRIVATE ${target_includes})
            target_compile_definitions(fuzz_${fuzzer} PRIVATE QV_FUZZ_TARGET=${class}
                QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
            target_link_libraries(fuzz_${fuzzer} PRIVATE ${fuzz_deps} qv_warnings)
            target_link_options(fuzz_${fuzzer} PRIVATE -fsanitize=fuzzer)
        endforeach()
        return()
    endif()

    if(NOT QV_TESTS)
        return()
    endif()
    find_package(GTest REQUIRED)
    include(GoogleTest)
    add_executable(test_fuzz_regressions ${fuzz_dir}/FuzzRegressionTest.cpp ${fuzz_dir}/SaveFileTarget.cpp
        ${content_srcs})
    target_include_directories(test_fuzz_regressions PRIVATE ${target_includes})
    target_compile_definitions(test_fuzz_regressions PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    target_link_libraries(test_fuzz_regressions PRIVATE ${fuzz_deps} GTest::gtest GTest::gtest_main qv_warnings)
    gtest_discover_tests(test_fuzz_regressions DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120)

    set(reliability_dir ${PROJECT_SOURCE_DIR}/tests/reliability)
    add_executable(qv_reliability_saver ${reliability_dir}/SavingProcess.cpp ${reliability_dir}/SavedGame.cpp)
    target_compile_definitions(qv_reliability_saver PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    target_link_libraries(qv_reliability_saver PRIVATE ${fuzz_deps} qv_warnings)
    add_executable(test_reliability ${reliability_dir}/CrashSafetyTest.cpp ${reliability_dir}/FullDiskTest.cpp
        ${reliability_dir}/SavedGame.cpp)
    target_compile_definitions(test_reliability PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        QV_SAVING_PROCESS="$<TARGET_FILE:qv_reliability_saver>")
    add_dependencies(test_reliability qv_reliability_saver)
    target_link_libraries(test_reliability PRIVATE ${fuzz_deps} GTest::gtest GTest::gtest_main qv_warnings)
    # Two hundred kills and restarts take a while under the sanitizers on a small machine.
    gtest_discover_tests(test_reliability DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 600)
endfunction()
cmake_language(DEFER CALL qv_reliability_targets)
