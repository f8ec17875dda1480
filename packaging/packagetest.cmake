# The Debian package as `make package` makes it (cpack -G DEB), read back with
# dpkg-deb: its control fields, the files it holds, the desktop entry in it;
# then lintian, where it is installed, must find neither errors nor warnings.
# Run as: cmake -DBUILD_DIR=... -DVERSION=... -P packagetest.cmake
cmake_minimum_required(VERSION 3.25)

set(work ${BUILD_DIR}/package-test)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)

run(made cpack -G DEB -B ${work} --config ${BUILD_DIR}/CPackConfig.cmake)
file(GLOB debs ${work}/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "FAIL: cpack made '${debs}', not one .deb:\n${made}")
endif()
set(deb ${debs})
cmake_path(GET deb FILENAME deb_name)
check("\"${deb_name}\" MATCHES \"^tessaly_${VERSION}_[a-z0-9]+\\\\.deb$\"" "the package file is named ${deb_name}")

run(package dpkg-deb -f ${deb} Package)
run(version dpkg-deb -f ${deb} Version)
run(depends dpkg-deb -f ${deb} Depends)
check("\"${package}\" STREQUAL \"tessaly\n\"" "the package is named ${package}")
check("\"${version}\" STREQUAL \"${VERSION}\n\"" "the package's version is ${version}, the program's ${VERSION}")
# The libraries the programs link (found by dpkg-shlibdeps) and what they
# load at run time: the platform plugins, the icon's SVG engine, the help's
# SQLite driver, the font.
string(REGEX REPLACE " *\\([^)]*\\)" "" depends "${depends}")
string(REGEX REPLACE "[ \n]" "" depends "${depends}")
string(REPLACE "," ";" depends "${depends}")
foreach(needed libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6network6 libqt6help6
               qt6-qpa-plugins libqt6svg6 libqt6sql6-sqlite libcups2 libsodium23 fonts-liberation)
  check("\"${needed}\" IN_LIST depends" "the package does not depend on ${needed}: ${depends}")
endforeach()

run(contents dpkg-deb -c ${deb})
foreach(path usr/bin/tessaly usr/bin/tessaly-grid usr/lib/tessaly/tessaly usr/lib/tessaly/vendax.qch
             usr/lib/tessaly/vendax.qhc usr/lib/tessaly/modules/help.so
             usr/lib/tessaly/modules/print.so usr/lib/tessaly/modules/update.so usr/share/applications/tessaly.desktop
             usr/share/icons/hicolor/scalable/apps/tessaly.svg usr/share/icons/hicolor/16x16/apps/tessaly.png
             usr/share/icons/hicolor/256x256/apps/tessaly.png usr/share/man/man1/tessaly.1.gz
             usr/share/man/man1/tessaly-grid.1.gz usr/share/metainfo/example.orvanta.Tessaly.metainfo.xml
             usr/share/doc/tessaly/copyright usr/share/doc/tessaly/changelog.gz)
  string(FIND "${contents}" " ./${path}" at)
  check("NOT at EQUAL -1" "the package does not hold /${path}")
endforeach()
string(FIND "${contents}" "./usr/bin/tessaly -> ../lib/tessaly/tessaly" at)
check("NOT at EQUAL -1" "the package's launcher is not the relative link to the program")
check("NOT \"${contents}\" MATCHES \"Vendax.Ini\"" "the package ships a settings file")

run(unpacked dpkg-deb -x ${deb} ${work}/root)
file(STRINGS ${work}/root/usr/share/applications/tessaly.desktop entry)
check("\"Exec=/usr/bin/tessaly\" IN_LIST entry" "the package's desktop entry does not start /usr/bin/tessaly")
check("\"Icon=tessaly\" IN_LIST entry" "the package's desktop entry does not name the theme's icon")
# Both programs run from the unpacked tree.
foreach(command tessaly tessaly-grid)
  run(said ${work}/root/usr/bin/${command} --version)
  check("\"${said}\" STREQUAL \"${command} (Tessaly) ${VERSION}\n\"" "the packaged ${command} --version says ${said}")
endforeach()

find_program(lintian lintian)
if(lintian)
  execute_process(COMMAND ${lintian} ${deb} RESULT_VARIABLE status OUTPUT_VARIABLE findings ERROR_VARIABLE noise)
  message(STATUS "lintian ${deb_name}: ${findings}")
  check("status EQUAL 0 AND NOT \"${findings}\" MATCHES \"(^|\n)[EW]: \"" "lintian found: ${findings}")
else()
  message(STATUS "lintian is not installed: the package is not checked by it")
endif()

finish_checks(package)
file(REMOVE_RECURSE ${work})
message(STATUS "package checks passed: ${deb_name}")
