# cmake --install into temporary prefixes, checked file by file.
# Run as: cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DHELPCHECK=... -DICONCHECK=... -DAPPDIR=...
#               -DBINDIR=... -DDATADIR=... -DMANDIR=... -DVERSION=... -DPYTHON=...
#               -DDESKTOPEXEC=... -P installtest.cmake
cmake_minimum_required(VERSION 3.25)

set(work ${BUILD_DIR}/install-test)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)

find_program(validate desktop-file-validate)
check("validate" "desktop-file-validate is not installed (desktop-file-utils)")
function(validate_entry desktop)
  if(validate)
    execute_process(COMMAND ${validate} ${desktop} RESULT_VARIABLE invalid OUTPUT_VARIABLE why ERROR_VARIABLE why)
    check("invalid EQUAL 0" "desktop-file-validate ${desktop}: ${why}")
  endif()
endfunction()

# Every file and link under root, and every one the manifest lists (under
# destdir, for a staged install), as one sorted list each: the two must be
# the same.
function(check_manifest root manifest destdir)
  file(GLOB_RECURSE on_disk LIST_DIRECTORIES false "${root}/*")
  file(STRINGS "${manifest}" listed)
  list(TRANSFORM listed PREPEND "${destdir}")
  list(SORT on_disk)
  list(SORT listed)
  set(unlisted ${on_disk})
  list(REMOVE_ITEM unlisted ${listed})
  set(missing ${listed})
  list(REMOVE_ITEM missing ${on_disk})
  check("\"${unlisted}\" STREQUAL \"\"" "installed but not in the manifest: ${unlisted}")
  check("\"${missing}\" STREQUAL \"\"" "in the manifest but not installed: ${missing}")
endfunction()

# An install of our own writes the build's install_manifest.txt, which `make
# uninstall` reads: the one of the user's last install is put back after it.
# The other installs of this test name the component, whose manifest is a
# file of its own.
set(user_manifest ${BUILD_DIR}/install_manifest.txt)
if(EXISTS ${user_manifest})
  file(COPY_FILE ${user_manifest} ${work}/user-manifest.txt)
endif()
function(install_into prefix)
  run(_ ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component Unspecified)
endfunction()

# 1. A plain install into a prefix of our own.
set(prefix ${work}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE install_status OUTPUT_VARIABLE install_output ERROR_VARIABLE install_output)
if(EXISTS ${user_manifest})
  file(RENAME ${user_manifest} ${work}/manifest.txt)
endif()
if(EXISTS ${work}/user-manifest.txt)
  file(RENAME ${work}/user-manifest.txt ${user_manifest})
endif()
if(NOT install_status EQUAL 0)
  message(FATAL_ERROR "FAIL: cmake --install ended with ${install_status}:\n${install_output}")
endif()
check("EXISTS ${work}/manifest.txt" "the install wrote no install_manifest.txt")
check_manifest(${prefix} ${work}/manifest.txt "")

set(app ${prefix}/${APPDIR})
file(GLOB installed RELATIVE ${app} ${app}/*)
list(SORT installed)
set(expected modules tessaly vendax.qch vendax.qhc)
check("installed STREQUAL expected" "the program folder holds '${installed}', expected '${expected}'")
# The modules the program opens on first use, in its folder of modules.
file(GLOB installed_modules RELATIVE ${app}/modules ${app}/modules/*)
list(SORT installed_modules)
set(expected_modules help.so print.so update.so)
check("installed_modules STREQUAL expected_modules"
      "the module folder holds '${installed_modules}', expected '${expected_modules}'")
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

# Both programs answer from where they were installed.
foreach(command tessaly tessaly-grid)
  execute_process(COMMAND ${prefix}/${BINDIR}/${command} --version RESULT_VARIABLE status
                  OUTPUT_VARIABLE said ERROR_VARIABLE said)
  check("status EQUAL 0 AND \"${said}\" STREQUAL \"${command} (Tessaly) ${VERSION}\n\""
        "${command} --version from the prefix ended with ${status}: ${said}")
endforeach()
execute_process(COMMAND ${prefix}/${BINDIR}/tessaly-grid --format csv --locale en_US RESULT_VARIABLE status
                OUTPUT_VARIABLE grid ERROR_VARIABLE grid_err)
string(FIND "${grid}" ",$786.70," centre)
check("status EQUAL 0 AND NOT centre EQUAL -1" "the installed tessaly-grid printed no grid (${status}): ${grid}${grid_err}")

set(desktop ${prefix}/${DATADIR}/applications/tessaly.desktop)
check("EXISTS ${desktop}" "no desktop entry at ${desktop}")
if(EXISTS ${desktop})
  file(STRINGS ${desktop} lines)
  check("\"Exec=${launcher}\" IN_LIST lines" "the desktop entry does not start ${launcher}")
  check("\"Icon=tessaly\" IN_LIST lines" "the desktop entry does not name its icon for the theme to find")
  check("\"Name=Tessaly\" IN_LIST lines" "the desktop entry is not named Tessaly")
  check("\"Type=Application\" IN_LIST lines" "the desktop entry is no application")
  validate_entry(${desktop})
endif()

# The entry's icon found as desktops look it up: in hicolor at every size,
# in a theme that has none of its own through hicolor, and a theme's own
# picture wins. The themes' index files are the system's (hicolor-icon-theme).
check("EXISTS ${prefix}/${DATADIR}/icons/hicolor/scalable/apps/tessaly.svg" "no scalable icon in the hicolor theme")
set(icons ${prefix}/${DATADIR}/icons)
foreach(size 16 22 24 32 48 64 128 256)
  check("EXISTS ${icons}/hicolor/${size}x${size}/apps/tessaly.png" "no ${size}x${size} icon in the hicolor theme")
endforeach()
function(look_up_icon theme out)
  execute_process(COMMAND ${ICONCHECK} tessaly ${theme} ${icons} /usr/share/icons RESULT_VARIABLE status
                  OUTPUT_VARIABLE found ERROR_QUIET)
  check("status EQUAL 0" "the icon lookup in the theme ${theme} found no tessaly: ${found}")
  set(${out} "${found}" PARENT_SCOPE)
endfunction()
look_up_icon(hicolor found)
foreach(size 16 22 24 32 48 64 128 256)
  check("\"${found}\" MATCHES \"sizes:.* ${size}( |\n)\"" "the hicolor lookup has no ${size}-pixel icon: ${found}")
endforeach()
# The tile's yellow bars cross the centre of the picture.
check("\"${found}\" MATCHES \"centre: #ffd640\"" "the hicolor icon is not the program's: ${found}")
file(WRITE ${icons}/othertheme/index.theme "[Icon Theme]\nName=Other\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\n")
look_up_icon(othertheme found)
check("\"${found}\" MATCHES \"centre: #ffd640\"" "a theme without the icon does not fall back to hicolor: ${found}")
file(MAKE_DIRECTORY ${icons}/othertheme/48x48/apps)
file(WRITE ${work}/red.svg "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\"><rect width=\"48\" height=\"48\" fill=\"#ff0000\"/></svg>")
find_program(rsvg rsvg-convert REQUIRED)
run(_ ${rsvg} --width=48 --height=48 --output=${icons}/othertheme/48x48/apps/tessaly.png ${work}/red.svg)
look_up_icon(othertheme found)
check("\"${found}\" MATCHES \"centre: #ff0000\"" "a theme's own icon does not replace the program's: ${found}")
file(REMOVE_RECURSE ${icons}/othertheme)

# The man pages: read by man without a warning, with their sections, and
# every option the programs' usage names.
foreach(page tessaly tessaly-grid)
  set(man_page ${prefix}/${MANDIR}/man1/${page}.1.gz)
  check("EXISTS ${man_page}" "no man page ${man_page}")
  execute_process(COMMAND env LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l ${man_page}
                  RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
  check("status EQUAL 0 AND \"${warnings}\" STREQUAL \"\"" "man -l ${page}.1.gz (${status}): ${warnings}")
  foreach(section NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES)
    string(FIND "${text}" "\n${section}\n" at)
    check("NOT at EQUAL -1" "the man page of ${page} has no ${section} section")
  endforeach()
  string(FIND "${text}" "${VERSION}" at)
  check("NOT at EQUAL -1" "the man page of ${page} does not name the version ${VERSION}")
  set(usage "")
  foreach(asked "--help" "--schedule;--help")
    execute_process(COMMAND ${prefix}/${BINDIR}/${page} ${asked} OUTPUT_VARIABLE said ERROR_QUIET)
    string(APPEND usage "${said}")
    if(page STREQUAL "tessaly")
      break()
    endif()
  endforeach()
  string(REGEX MATCHALL "--[a-z-]+" options "${usage}")
  list(REMOVE_DUPLICATES options)
  foreach(option IN LISTS options)
    string(FIND "${text}" "${option}" at)
    check("NOT at EQUAL -1" "the man page of ${page} does not describe ${option}")
  endforeach()
endforeach()

# The AppStream metainfo, valid as software centres read it.
file(GLOB metainfo ${prefix}/${DATADIR}/metainfo/*.metainfo.xml)
check("\"${metainfo}\" MATCHES \"metainfo.xml$\"" "no AppStream metainfo under ${DATADIR}/metainfo")
find_program(appstreamcli appstreamcli)
check("appstreamcli" "appstreamcli is not installed (appstream)")
if(appstreamcli AND metainfo)
  execute_process(COMMAND ${appstreamcli} validate --no-net --explain ${metainfo}
                  RESULT_VARIABLE invalid OUTPUT_VARIABLE why ERROR_VARIABLE why)
  check("invalid EQUAL 0" "appstreamcli validate ${metainfo}: ${why}")
  file(READ ${metainfo} xml)
  string(FIND "${xml}" "<release version=\"${VERSION}\"" at)
  check("NOT at EQUAL -1" "the metainfo does not release ${VERSION}")
endif()

# Removal by `make uninstall`, as a user runs it: what the manifest lists
# goes, and nothing of ours is left. The make file is pointed at a build
# folder of the test's own, which holds the manifest of this install.
function(make_uninstall manifest)
  file(MAKE_DIRECTORY ${work}/made)
  file(COPY_FILE ${manifest} ${work}/made/install_manifest.txt)
  run(_ make -C ${SOURCE_DIR} --no-print-directory uninstall RUN_BUILD=${work}/made ${ARGN})
endfunction()
make_uninstall(${work}/manifest.txt)
file(GLOB_RECURSE left LIST_DIRECTORIES false ${prefix}/*)
check("\"${left}\" STREQUAL \"\"" "the uninstall left files behind: ${left}")
check("NOT EXISTS ${app}" "the uninstall left the program's folder ${app}")
install_into(${prefix})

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
install_into(/opt/tessaly)
unset(ENV{DESTDIR})
check_manifest(${stage} ${BUILD_DIR}/install_manifest_Unspecified.txt ${stage})
file(COPY_FILE ${BUILD_DIR}/install_manifest_Unspecified.txt ${work}/staged-manifest.txt)
check("EXISTS ${stage}/opt/tessaly/${APPDIR}/tessaly" "the staged program is missing")
check("IS_SYMLINK ${stage}/opt/tessaly/${BINDIR}/tessaly" "the staged launcher is missing")
file(STRINGS ${stage}/opt/tessaly/${DATADIR}/applications/tessaly.desktop staged_lines)
check("\"Exec=/opt/tessaly/${BINDIR}/tessaly\" IN_LIST staged_lines"
      "the staged desktop entry does not name /opt/tessaly/${BINDIR}/tessaly")
make_uninstall(${work}/staged-manifest.txt DESTDIR=${stage})
file(GLOB_RECURSE left LIST_DIRECTORIES false ${stage}/*)
check("\"${left}\" STREQUAL \"\"" "the staged uninstall left files behind: ${left}")

# 4. Prefixes with a blank and with characters a shell would read: the entry
# is valid, its Exec line read as a launcher reads it names the launcher, and
# started from there (directly, and by GLib's launcher) the program runs.
# GLib's launcher reads the program's name before it undoes the doubled
# percent sign, so it cannot start a program under a folder with one; the
# entry still follows freedesktop.org's desktop entry rules.
set(odd_prefixes "${work}/pre fix" "${work}/it's $HOME & co" "${work}/100%")
foreach(prefix IN LISTS odd_prefixes)
  install_into(${prefix})
  set(desktop "${prefix}/${DATADIR}/applications/tessaly.desktop")
  set(launcher "${prefix}/${BINDIR}/tessaly")
  set(program "${prefix}/${APPDIR}/tessaly")
  validate_entry(${desktop})
  file(STRINGS ${desktop} lines)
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

finish_checks(installation)
file(REMOVE_RECURSE ${work})
message(STATUS "installation checks passed")
