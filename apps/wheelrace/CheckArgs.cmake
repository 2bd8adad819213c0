# Runs wheelrace with each command line of the table below and checks the exit code and stderr:
#   cmake -DEXE=path -DDATA=scratch-folder -P CheckArgs.cmake
# A bad command line (exit 2) must say so in one "wheelrace:" line that contains the expected text (the
# option and the value), before anything starts (no log line); a run that goes on (exit 0) must still
# say the expected text. Every failing row is listed, then the script fails.
cmake_minimum_required(VERSION 3.20) # current policies: "@DATA@" in quotes is text, not a variable

# Rows: exit code | text stderr contains | arguments (shell words; @DATA@ is the scratch folder, which holds
# the files made below).
set(table [=[
2 | unknown option '--bogus-flag' | --headless --bogus-flag
2 | unexpected argument 'extra' | --headless extra
2 | --frames needs a value (N) | --headless --frames
2 | --data-dir needs a value (DIR), but '--frames' follows | --headless --data-dir --frames 2
2 | --frames is given more than once | --headless --frames 1 --frames 2
2 | --frames: expected a whole number of frames above 0, got '0' | --headless --frames 0
2 | --frames: expected a whole number of frames above 0, got '0x10' | --headless --frames 0x10
2 | --frames: expected a whole number | --headless --frames 99999999999999999999
2 | --seconds: expected a number of seconds above 0, got 'nan' | --headless --seconds nan
2 | --seconds: expected a number of seconds above 0, got 'inf' | --headless --seconds inf
2 | --seconds: expected a number of seconds above 0, got '1e400' | --headless --seconds 1e400
2 | --time-scale: expected a time scale from 0 to 100, got 'nan' | --headless --time-scale nan
2 | --time-scale: expected a time scale from 0 to 100, got '1e300' | --headless --time-scale 1e300
2 | --time-scale: expected a time scale from 0 to 100, got '-inf' | --headless --time-scale -inf
2 | --levels: expected a whole number of levels above 0, got '0' | --headless --autoplay --levels 0
2 | --levels 3 counts the levels of --autoplay | --headless --levels 3
2 | --size: expected WIDTHxHEIGHT in pixels from 1 to 8192 | --headless --size 0x5
2 | --size: expected WIDTHxHEIGHT | --headless --size 9000x10
2 | --size: expected WIDTHxHEIGHT | --headless --size 540x
2 | --fps-cap: expected a frame rate of 0 (no cap) or from 1 to 1000 | --fps-cap nan
2 | --fps-cap: expected a frame rate of 0 (no cap) | --fps-cap 0.001
2 | --seed: expected a whole number from -2147483648 to 2147483647 | --headless --seed 2147483648
2 | --data-dir needs a value (DIR), got an empty one | --headless --data-dir=
2 | --content needs a value (DIR), got an empty one | --headless --content=
2 | --scene needs a value (PATH), got an empty one | --headless --scene=
2 | --input needs a value (FILE), got an empty one | --headless --input=
2 | --dump-state needs a value (FILE), got an empty one | --headless --dump-state=
2 | --data-dir: Cannot use the persistent data folder '/dev/null' | --headless --data-dir /dev/null
2 | --data-dir: Cannot create the persistent data folder | --headless --data-dir @DATA@/a-file/data
2 | --dump-state: '@DATA@' is a folder, not a file | --headless --dump-state @DATA@
2 | --dump-state: '@DATA@/a-file' is not a folder | --headless --dump-state @DATA@/a-file/dump.json
2 | --dump-state: cannot write '/proc/state.json' | --headless --dump-state /proc/state.json
2 | --screenshot: cannot write '/proc/shot.png' | --headless --screenshot /proc/shot.png
2 | --write-debug-bindings: cannot write '/proc/b.json' | --write-debug-bindings /proc/b.json
2 | --write-debug-bindings writes the list and exits | --write-debug-bindings @DATA@/b.json --headless
2 | --autoplay and --input '@DATA@/taps.input' both play | --headless --autoplay --input @DATA@/taps.input
2 | --time-scale 0 freezes the game | --headless --autoplay --time-scale 0
2 | --input: cannot read the input script '/dev/null': it is a device | --headless --input /dev/null
2 | --input: @DATA@/late.input:2:9: expected a number | --headless --input @DATA@/late.input
2 | @DATA@/ctl:1:1: expected a time in seconds at the start of the line, found '\x01\x02' | --input @DATA@/ctl
0 | --fps-cap 30 has no effect with --headless | --headless --fps-cap 30 --frames 2 --data-dir @DATA@/run
]=])

file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
file(WRITE ${DATA}/a-file "not a folder\n")
file(WRITE ${DATA}/taps.input "0.1 tap 540 900\n")
file(WRITE ${DATA}/late.input "0.5 tap 540 900\n0.6 tap nan 900\n")
string(ASCII 1 2 binary) # control characters, shown as \x01\x02
file(WRITE ${DATA}/ctl "${binary} tap 540 900\n")

string(REPLACE "\n" ";" rows "${table}")
set(failures "")
set(count 0)
foreach(row IN LISTS rows)
    if(row STREQUAL "")
        continue()
    endif()
    if(NOT row MATCHES "^([0-9]+) *\\| *(.*[^ ]) *\\| *(.*)$")
        message(FATAL_ERROR "CheckArgs.cmake: a row of the table is not 'code | text | arguments': ${row}")
    endif()
    set(code ${CMAKE_MATCH_1})
    string(REPLACE "@DATA@" "${DATA}" expected "${CMAKE_MATCH_2}")
    string(REPLACE "@DATA@" "${DATA}" words "${CMAKE_MATCH_3}")
    separate_arguments(args UNIX_COMMAND "${words}")
    math(EXPR count "${count} + 1")
    # A value let through may start a run without an end (no frame budget): that is a failure too.
    execute_process(COMMAND ${EXE} ${args} RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err
        TIMEOUT 30)
    set(problem "")
    string(FIND "${err}" "${expected}" at)
    string(REGEX MATCHALL "(^|\n)wheelrace:" lines "${err}")
    list(LENGTH lines messages)
    if(NOT got STREQUAL code)
        set(problem "exit code ${got}, expected ${code}")
    elseif(at EQUAL -1)
        set(problem "stderr lacks '${expected}'")
    elseif(code EQUAL 2 AND NOT messages EQUAL 1)
        set(problem "${messages} 'wheelrace:' lines on stderr, expected one")
    elseif(code EQUAL 2 AND err MATCHES "\\[(Log|Warning|Error)\\]")
        set(problem "the run started")
    endif()
    if(problem)
        string(APPEND failures "\n  wheelrace ${words}\n    ${problem}\n    stderr: ${err}")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "bad command lines not reported as expected:${failures}")
endif()
message(STATUS "${count} command lines checked")
