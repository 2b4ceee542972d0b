# Fails when an object of the fast engine or of the exact step defines any global symbol but its
# entry point. Each is
# compiled for its own instruction set, and an inline function it emitted could be the copy the
# linker keeps for code that runs on any CPU, before the CPU was asked.
#   cmake -DNM=<nm> -DOBJECTS=<object>|<object>... -P CheckEngineObjects.cmake
string(REPLACE "|" ";" objects "${OBJECTS}")
set(checked 0)
set(strays "")
foreach(object IN LISTS objects)
    if(NOT object MATCHES "(FastEngine[^/]+|(StepCells|BlockKernel)(Baseline|X86_64V3))\\.cpp\\.o(bj)?$")
        continue()
    endif()
    math(EXPR checked "${checked} + 1")
    execute_process(COMMAND "${NM}" --defined-only --extern-only "${object}"
        OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${NM} failed on ${object}")
    endif()
    string(REPLACE "\n" ";" lines "${symbols}")
    foreach(line IN LISTS lines)
        # The entry point, and data no CPU runs: the exception personality's reference and the
        # type names a function sanitizer checks calls against.
        if(line STREQUAL "" OR line MATCHES " _ZN8dravolin6engine4fast[0-9]+Run"
           OR line MATCHES " _ZN8dravolin5exact[0-9]+(Step(Cells|Outcomes)|PowerSums|StretchRound)"
           OR line MATCHES " DW\\.ref\\.__gxx_personality_v0$"
           OR line MATCHES " V _ZT[IS]F")
            continue()
        endif()
        list(APPEND strays "${object}: ${line}")
    endforeach()
endforeach()
if(checked EQUAL 0)
    message(FATAL_ERROR "no fast engine objects among: ${OBJECTS}")
endif()
if(strays)
    list(JOIN strays "\n" text)
    message(FATAL_ERROR "fast engine objects define more than their entry point:\n${text}")
endif()
message(STATUS "${checked} fast engine objects define only their entry point")
