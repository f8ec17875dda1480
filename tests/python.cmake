# The tests' Python interpreter, Python3_EXECUTABLE. The desktop tests read the
# accessibility tree through pyatspi, which the distribution installs for its
# own interpreter only: the first python3 on the search path that can import
# it is taken (another one first on the path, a virtual environment's or a
# version manager's, is passed over), else whichever python3 FindPython takes.
function(tessaly_python_with_pyatspi result candidate)
  execute_process(COMMAND ${candidate} -c "import pyatspi" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(NOT status EQUAL 0)
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

if(NOT Python3_EXECUTABLE)
  find_program(tessaly_desktop_python NAMES python3 VALIDATOR tessaly_python_with_pyatspi NO_CACHE)
  if(tessaly_desktop_python)
    set(Python3_EXECUTABLE ${tessaly_desktop_python} CACHE FILEPATH "Python interpreter of the tests")
  endif()
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
