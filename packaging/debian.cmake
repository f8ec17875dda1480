# The Debian package: `make package` (cpack -G DEB in the build) installs the
# whole program under /usr and packs it. The library dependencies are found by
# dpkg-shlibdeps from the programs themselves; what they load only at run time
# is named here.

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "tessaly")
set(CPACK_PACKAGE_VERSION "${TESSALY_VERSION}")
set(CPACK_PACKAGE_VENDOR "Orvanta Software")
set(CPACK_PACKAGE_CONTACT "Orvanta Software <support@orvanta.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "loan calculator: grids of payments, loans, rates and terms")
# The long description; CPack puts the summary above it and indents each line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tessaly computes fixed-rate loans paid off by equal monthly payments. From a
loan amount, a term, an annual rate and a monthly payment it fills a grid of
7 x 11 payments, loan amounts, rates or terms around those values, prints it
as a one-page Payment Chart and shows the amortization schedule of any cell.
.
The command-line tool tessaly-grid prints the same grids and schedules as
text, CSV, JSON or PDF.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
# Every install rule is of the default component. Naming it makes the
# package's own install keep its manifest apart (install_manifest_Unspecified.txt),
# so that building a package leaves the manifest of `make install` as it was.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};Tessaly;Unspecified;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "math")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.orvanta.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so not seen by dpkg-shlibdeps: the window's platform
# plugins (X11, Wayland), the SVG engine that draws the window's icon, the
# SQLite driver the help index lives in, and
# Liberation Sans, the metric-compatible face the window and the chart use
# where Arial is missing.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, libqt6sql6-sqlite, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

# What Debian's policy asks of every package: its copyright and a changelog
# in its documentation folder, the changelog compressed. The version has no
# Debian revision (the package is made by the program's own build), so the
# changelog carries the name of a native package's. The folder is named for
# the package, not for the project as CMAKE_INSTALL_DOCDIR would be.
set(doc_dir ${CMAKE_CURRENT_BINARY_DIR}/doc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian-changelog.in ${doc_dir}/changelog @ONLY)
add_custom_command(OUTPUT ${doc_dir}/changelog.gz
  COMMAND gzip -9 -n -f -k ${doc_dir}/changelog
  DEPENDS ${doc_dir}/changelog
  VERBATIM)
add_custom_target(tessaly_package_docs ALL DEPENDS ${doc_dir}/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${doc_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessaly)

include(CPack)
