# Included by ctest, with E2E_PYTHON, E2E_FOLDER and E2E_ENVIRONMENT set: one
# entry per end-to-end test of every e2e/test_*.py, named e2e.<test id>. The
# entry's exit code 77 means the test was skipped on this build.
foreach(setting IN LISTS E2E_ENVIRONMENT)
  string(FIND "${setting}" "=" equals)
  string(SUBSTRING "${setting}" 0 ${equals} name)
  math(EXPR value_start "${equals} + 1")
  string(SUBSTRING "${setting}" ${value_start} -1 value)
  set(ENV{${name}} "${value}")
endforeach()
execute_process(COMMAND "${E2E_PYTHON}" ctest_entry.py --list
                WORKING_DIRECTORY "${E2E_FOLDER}"
                OUTPUT_VARIABLE listed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  # The listing itself failed: one entry that lists again and shows why.
  add_test(e2e.listing "${E2E_PYTHON}" ctest_entry.py --list)
  set_tests_properties(e2e.listing PROPERTIES
    WORKING_DIRECTORY "${E2E_FOLDER}" ENVIRONMENT "${E2E_ENVIRONMENT}" LABELS e2e)
  set(listed "")
endif()
string(REPLACE "\n" ";" listed "${listed}")
# Many tests run several runs side by side, so each counts as two of
# ctest's jobs.
foreach(id IN LISTS listed)
  if(id STREQUAL "")
    continue()
  endif()
  add_test("e2e.${id}" "${E2E_PYTHON}" ctest_entry.py "${id}")
  set_tests_properties("e2e.${id}" PROPERTIES
    WORKING_DIRECTORY "${E2E_FOLDER}" ENVIRONMENT "${E2E_ENVIRONMENT}"
    SKIP_RETURN_CODE 77 TIMEOUT 900 PROCESSORS 2 LABELS e2e)
endforeach()
