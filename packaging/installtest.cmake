# cmake --install into temporary prefixes, checked file by file.
# Run as: cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DHELPCHECK=... -DAPPDIR=...
#               -DBINDIR=... -DDATADIR=... -DPYTHON=... -DDESKTOPEXEC=... -P installtest.cmake
cmake_minimum_required(VERSION 3.25)

set(work ${BUILD_DIR}/install-test)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
set_property(GLOBAL PROPERTY install_failures 0)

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
    get_property(count GLOBAL PROPERTY install_failures)
    math(EXPR count "${count} + 1")
    set_property(GLOBAL PROPERTY install_failures ${count})
  endif()
endfunction()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "FAIL: ${ARGN} ended with ${status}:\n${output}")
  endif()
  message(STATUS "${output}")
endfunction()

find_program(validate desktop-file-validate)
check("validate" "desktop-file-validate is not installed (desktop-file-utils)")
function(validate_entry desktop)
  if(validate)
    execute_process(COMMAND ${validate} ${desktop} RESULT_VARIABLE invalid OUTPUT_VARIABLE why ERROR_VARIABLE why)
    check("invalid EQUAL 0" "desktop-file-validate ${desktop}: ${why}")
  endif()
endfunction()

# 1. A plain install into a prefix of our own.
set(prefix ${work}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

set(app ${prefix}/${APPDIR})
file(GLOB installed RELATIVE ${app} ${app}/*)
list(SORT installed)
set(expected tessaly tessaly.svg vendax.qch vendax.qhc)
check("installed STREQUAL expected" "the program folder holds '${installed}', expected '${expected}'")
# A settings file shipped with the program would overwrite the user's last
# values on every reinstall.
check("NOT EXISTS ${app}/Vendax.Ini" "a settings file was installed")
execute_process(COMMAND test -x ${app}/tessaly RESULT_VARIABLE not_executable)
check("not_executable EQUAL 0" "${app}/tessaly is not executable")

set(launcher ${prefix}/${BINDIR}/tessaly)
check("IS_SYMLINK ${launcher}" "no launcher link at ${launcher}")
file(REAL_PATH ${launcher} launched)
file(REAL_PATH ${app}/tessaly program)
check("launched STREQUAL program" "the launcher leads to '${launched}', not to the program '${program}'")
file(READ_SYMLINK ${launcher} link_text)
check("NOT IS_ABSOLUTE \"${link_text}\"" "the launcher link is absolute: ${link_text}")

set(desktop ${prefix}/${DATADIR}/applications/tessaly.desktop)
check("EXISTS ${desktop}" "no desktop entry at ${desktop}")
if(EXISTS ${desktop})
  file(STRINGS ${desktop} lines)
  check("\"Exec=${launcher}\" IN_LIST lines" "the desktop entry does not start ${launcher}")
  check("\"Icon=${app}/tessaly.svg\" IN_LIST lines" "the desktop entry does not show ${app}/tessaly.svg")
  check("\"Name=Tessaly\" IN_LIST lines" "the desktop entry is not named Tessaly")
  check("\"Type=Application\" IN_LIST lines" "the desktop entry is no application")
  validate_entry(${desktop})
endif()
check("EXISTS ${prefix}/${DATADIR}/icons/hicolor/scalable/apps/tessaly.svg" "no icon in the hicolor theme")

# 2. The installed tree moved elsewhere as a whole: the launcher and the help
# still work, and reading the help changes nothing in the folder.
set(moved ${work}/moved)
file(RENAME ${prefix} ${moved})
file(REAL_PATH ${moved}/${BINDIR}/tessaly launched)
check("launched STREQUAL \"${moved}/${APPDIR}/tessaly\"" "the moved launcher leads to '${launched}'")
file(GLOB_RECURSE before LIST_DIRECTORIES true ${moved}/${APPDIR}/*)
file(SHA256 ${moved}/${APPDIR}/vendax.qhc qhc_before)
execute_process(COMMAND chmod -R a-w ${moved}/${APPDIR})
execute_process(COMMAND ${HELPCHECK} ${moved}/${APPDIR}/vendax.qhc RESULT_VARIABLE help_status
                OUTPUT_VARIABLE help_output ERROR_VARIABLE help_output)
execute_process(COMMAND chmod -R u+w ${moved}/${APPDIR})
message(STATUS "${help_output}")
check("help_status EQUAL 0" "the installed help cannot be read after moving: ${help_output}")
file(GLOB_RECURSE after LIST_DIRECTORIES true ${moved}/${APPDIR}/*)
file(SHA256 ${moved}/${APPDIR}/vendax.qhc qhc_after)
check("before STREQUAL after" "reading the help left files behind: ${after}")
check("qhc_before STREQUAL qhc_after" "reading the help changed the collection")

# 3. A staged install (DESTDIR) for a system prefix: the files land under the
# stage, the desktop entry names the final place.
set(stage ${work}/stage)
set(ENV{DESTDIR} ${stage})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /opt/tessaly)
unset(ENV{DESTDIR})
check("EXISTS ${stage}/opt/tessaly/${APPDIR}/tessaly" "the staged program is missing")
check("IS_SYMLINK ${stage}/opt/tessaly/${BINDIR}/tessaly" "the staged launcher is missing")
file(STRINGS ${stage}/opt/tessaly/${DATADIR}/applications/tessaly.desktop staged_lines)
check("\"Exec=/opt/tessaly/${BINDIR}/tessaly\" IN_LIST staged_lines"
      "the staged desktop entry does not name /opt/tessaly/${BINDIR}/tessaly")

# 4. Prefixes with a blank and with characters a shell would read: the entry
# is valid, its Exec line read as a launcher reads it names the launcher, and
# started from there (directly, and by GLib's launcher) the program runs.
# GLib's launcher reads the program's name before it undoes the doubled
# percent sign, so it cannot start a program under a folder with one; the
# entry still follows freedesktop.org's desktop entry rules.
set(odd_prefixes "${work}/pre fix" "${work}/it's $HOME & co" "${work}/100%")
foreach(prefix IN LISTS odd_prefixes)
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
  set(desktop "${prefix}/${DATADIR}/applications/tessaly.desktop")
  set(launcher "${prefix}/${BINDIR}/tessaly")
  set(program "${prefix}/${APPDIR}/tessaly")
  validate_entry(${desktop})
  file(STRINGS ${desktop} lines)
  check("\"Icon=${prefix}/${APPDIR}/tessaly.svg\" IN_LIST lines" "[${prefix}] the icon is not named as it lies")
  check("\"TryExec=${launcher}\" IN_LIST lines" "[${prefix}] TryExec does not name the launcher")
  execute_process(COMMAND ${PYTHON} ${DESKTOPEXEC} ${desktop} RESULT_VARIABLE malformed
                  OUTPUT_VARIABLE words ERROR_VARIABLE words)
  check("malformed EQUAL 0" "[${prefix}] the Exec line cannot be read: ${words}")
  string(REGEX REPLACE "\n$" "" words "${words}")
  check("words STREQUAL launcher" "[${prefix}] the Exec line names '${words}', not the launcher '${launcher}'")
  execute_process(COMMAND ${PYTHON} ${DESKTOPEXEC} ${desktop} --run 2 RESULT_VARIABLE failed
                  OUTPUT_VARIABLE started ERROR_VARIABLE started)
  file(REAL_PATH ${program} real_program)
  check("failed EQUAL 0" "[${prefix}] the Exec line does not start the program: ${started}")
  string(FIND "${started}" "started: ${real_program}" at)
  check("NOT at EQUAL -1" "[${prefix}] the Exec line started something else: ${started}")
  find_program(gio gio)
  if(gio AND NOT prefix MATCHES "%")
    execute_process(COMMAND ${PYTHON} ${DESKTOPEXEC} ${desktop} --gio 2 RESULT_VARIABLE failed
                    OUTPUT_VARIABLE started ERROR_VARIABLE started)
    check("failed EQUAL 0" "[${prefix}] gio launch does not start the program: ${started}")
  endif()
endforeach()

get_property(failures GLOBAL PROPERTY install_failures)
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} installation check(s) failed")
endif()
file(REMOVE_RECURSE ${work})
message(STATUS "installation checks passed")
