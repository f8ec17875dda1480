# Writes the desktop entry at install time: included by the install rules with
# TESSALY_DESKTOP_IN (the template), TESSALY_DESKTOP_OUT and TESSALY_LAUNCHER
# set. Values are written as freedesktop.org's desktop entry
# rules read them, so any prefix works, blanks and all.

# A value of type string: backslash, tab, newline and carriage return are
# escaped, and so is a blank in front.
function(desktop_string value out)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\t" "\\t" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  string(REPLACE "\r" "\\r" value "${value}")
  if(value MATCHES "^ ")
    string(REGEX REPLACE "^ " "\\\\s" value "${value}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# One argument of the Exec key: in double quotes when it holds a reserved
# character, with " ` $ and \ escaped inside them; a percent sign is doubled,
# as it would start a field code. The result is then a string value.
function(desktop_exec_argument argument out)
  set(reserved "[ \t\n\"'\\\\><~|&;$*?#()`]")
  if(argument MATCHES "${reserved}")
    string(REPLACE "\\" "\\\\" argument "${argument}")
    string(REPLACE "\"" "\\\"" argument "${argument}")
    string(REPLACE "`" "\\`" argument "${argument}")
    string(REPLACE "$" "\\$" argument "${argument}")
    set(argument "\"${argument}\"")
  endif()
  string(REPLACE "%" "%%" argument "${argument}")
  desktop_string("${argument}" argument)
  set(${out} "${argument}" PARENT_SCOPE)
endfunction()

desktop_exec_argument("${TESSALY_LAUNCHER}" TESSALY_EXEC)
desktop_string("${TESSALY_LAUNCHER}" TESSALY_TRY_EXEC)
configure_file("${TESSALY_DESKTOP_IN}" "${TESSALY_DESKTOP_OUT}" @ONLY)
