# The checks of the install and package tests: each failure is reported and
# counted, and finish_checks() ends the script with the count.

set_property(GLOBAL PROPERTY check_failures 0)

# check("<if() condition>" "<what is wrong when it does not hold>")
function(check condition message)
  cmake_language(EVAL CODE "
    if(${condition})
      set(holds TRUE)
    else()
      set(holds FALSE)
    endif()")
  if(NOT holds)
    message(SEND_ERROR "FAIL: ${message}")
    get_property(count GLOBAL PROPERTY check_failures)
    math(EXPR count "${count} + 1")
    set_property(GLOBAL PROPERTY check_failures ${count})
  endif()
endfunction()

# Ends the script as failed when any check failed.
function(finish_checks what)
  get_property(failures GLOBAL PROPERTY check_failures)
  if(failures GREATER 0)
    message(FATAL_ERROR "${failures} ${what} check(s) failed")
  endif()
endfunction()

# Runs a command that must succeed; its standard output in out.
function(run out)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "FAIL: ${ARGN} ended with ${status}:\n${output}${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()
