# Run after a window test program is built: asks it for its test functions
# (Qt Test's -functions) and writes one ctest entry per function into
# CTEST_FILE, named PREFIX.function, so that a failure names what broke. A
# data-driven function is one entry with all its rows.
#
#   cmake -D TEST_EXECUTABLE=... -D PREFIX=... -D CTEST_FILE=... -D WORKING_DIRECTORY=...
#         -D TIMEOUT=... -P QtTestDiscovery.cmake
#
# The listing draws nothing, so it runs offscreen; leaks at the exit of a
# sanitized build are no test result here (the entries themselves keep the
# leak check).
foreach(var TEST_EXECUTABLE PREFIX CTEST_FILE WORKING_DIRECTORY TIMEOUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "QtTestDiscovery.cmake: ${var} is not set")
  endif()
endforeach()

execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          "${TEST_EXECUTABLE}" -functions
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} -functions failed (${status}):\n${listing}${errors}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(count 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)\\(\\)$")
    set(function "${CMAKE_MATCH_1}")
    set(test "${PREFIX}.${function}")
    string(APPEND script
      "add_test([==[${test}]==] [==[${TEST_EXECUTABLE}]==] [==[${function}]==])\n"
      "set_tests_properties([==[${test}]==] PROPERTIES"
      " WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
      " ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT ${TIMEOUT})\n")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} -functions listed no test function:\n${listing}")
endif()
file(WRITE "${CTEST_FILE}" "${script}")
