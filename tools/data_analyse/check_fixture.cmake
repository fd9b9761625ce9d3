# Runs data_analyse on the fixture logs and compares what it prints and writes with the
# expected texts. -DTOOL=<program> -DFIXTURES=<folder> -DOUT=<file to write>
file(REMOVE "${OUT}")
execute_process(COMMAND "${TOOL}" --out "${OUT}" "${FIXTURES}/client_a.log" "${FIXTURES}/client_b.log"
                OUTPUT_VARIABLE printed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "data_analyse failed (${status}):\n${printed}")
endif()
file(READ "${FIXTURES}/events.expected" expected)
string(FIND "${printed}" "${expected}" at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "unexpected counts:\n${printed}\nexpected:\n${expected}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}" "${FIXTURES}/UserBehaviours.expected"
                RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "${OUT} differs from ${FIXTURES}/UserBehaviours.expected")
endif()
