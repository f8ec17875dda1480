# Precompiled Qt headers. Most of a file's compile time is spent parsing the
# Qt headers it includes (about four fifths for a test file), the same ones
# in every file. Each of three levels, Qt Core, Qt Gui and Qt Widgets, has
# one precompiled header, built once per build tree by a small target of its
# own; every target of ours reuses the deepest level whose modules it links,
# so that a header can only come from a module the target links.
#
# The headers hold nothing of Qt Test: its headers test QT_TESTCASE_BUILDDIR
# and the QT_<module>_LIB macros, which differ between targets, and a
# precompiled header is only used under the macros it was made with. With
# -Winvalid-pch (CMake adds it) and -Werror such a mismatch stops the build
# instead of silently parsing everything again.
#
# GCC only: clang refuses a precompiled header when any macro given on the
# command line differs, and each target has its own.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(pch_default ON)
else()
  set(pch_default OFF)
endif()
option(TESSALY_PCH "Precompile the Qt headers once per build tree (GCC)" ${pch_default})

# The Qt headers our files include, by module.
set(TESSALY_PCH_core
  <QAbstractTableModel> <QBuffer> <QByteArray> <QCoreApplication> <QDate> <QDateTime>
  <QDir> <QElapsedTimer> <QEvent> <QFile> <QFileInfo> <QHash> <QIODevice> <QJsonArray>
  <QJsonDocument> <QJsonObject> <QList> <QLocale> <QMetaObject> <QObject> <QPointer>
  <QProcess> <QRegularExpression> <QSaveFile> <QScopeGuard> <QStandardPaths> <QString>
  <QStringList> <QTemporaryDir> <QTextStream> <QTimer> <QUrl>)
set(TESSALY_PCH_gui
  <QAction> <QClipboard> <QColor> <QFont> <QFontDatabase> <QFontInfo> <QFontMetrics>
  <QGuiApplication> <QIcon> <QImage> <QKeyEvent> <QPageLayout> <QPainter> <QPdfWriter>
  <QPicture> <QPixmap> <QScreen> <QWindow>)
set(TESSALY_PCH_widgets
  <QApplication> <QBoxLayout> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox>
  <QFrame> <QGridLayout> <QHeaderView> <QLabel> <QLineEdit> <QMainWindow> <QMenu>
  <QMenuBar> <QMessageBox> <QPushButton> <QRadioButton> <QScrollBar> <QStyle>
  <QTableView> <QToolButton> <QWidget>)

# The deepest of core, gui and widgets that target links (directly or
# through the libraries it links), or "" when it links no Qt module.
function(tessaly_pch_level target out)
  set(pending ${target})
  set(seen "")
  set(level "")
  while(pending)
    list(POP_FRONT pending item)
    if(item IN_LIST seen OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      list(APPEND pending ${aliased})
      continue()
    endif()
    if(item STREQUAL "Qt6::Widgets")
      set(level widgets)
    elseif(item STREQUAL "Qt6::Gui" AND NOT level STREQUAL "widgets")
      set(level gui)
    elseif(item STREQUAL "Qt6::Core" AND NOT level)
      set(level core)
    endif()
    get_target_property(imported ${item} IMPORTED)
    set(links "")
    if(NOT imported)
      get_target_property(direct ${item} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      # $<LINK_ONLY:x> still brings x's headers' users nothing, but x itself
      # is linked: follow it; other expressions name no target here.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(NOT link MATCHES "^\\$<")
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} "${level}" PARENT_SCOPE)
endfunction()

# Whether AUTOMOC finds a header of target to run moc on: one listed among
# its sources, or one beside a source with the source's name, that declares
# a Qt object, gadget or namespace.
function(tessaly_pch_mocs_headers target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(headers "")
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${source}")
      set(source ${source_dir}/${source})
    endif()
    if(source MATCHES "\\.(h|hh|hpp|hxx)$")
      list(APPEND headers ${source})
    elseif(source MATCHES "^(.*)\\.cpp$")
      foreach(ext IN ITEMS h hh hpp hxx)
        list(APPEND headers ${CMAKE_MATCH_1}.${ext})
      endforeach()
    endif()
  endforeach()
  foreach(header IN LISTS headers)
    if(EXISTS ${header})
      file(STRINGS ${header} declared REGEX "Q_(OBJECT|GADGET|NAMESPACE)")
      if(declared)
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Gives every target under dir that compiles sources of its own the
# precompiled header of its level. Called once, after all subdirectories
# are added, and before tessaly_use_warnings() so that the three headers'
# targets are built with the same warnings as the targets that reuse them.
function(tessaly_precompile dir)
  if(NOT TESSALY_PCH)
    return()
  endif()
  if(NOT TARGET tessaly_pch_core)
    set(headers "")
    foreach(level IN ITEMS core gui widgets)
      list(APPEND headers ${TESSALY_PCH_${level}})
      set(source ${PROJECT_BINARY_DIR}/pch/${level}.cpp)
      file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled Qt headers of the ${level} level (cmake/pch.cmake).\n")
      add_library(tessaly_pch_${level} OBJECT ${source})
      set_target_properties(tessaly_pch_${level} PROPERTIES AUTOMOC OFF)
      target_precompile_headers(tessaly_pch_${level} PRIVATE ${headers})
    endforeach()
    target_link_libraries(tessaly_pch_core PRIVATE Qt6::Core)
    target_link_libraries(tessaly_pch_gui PRIVATE Qt6::Gui)
    target_link_libraries(tessaly_pch_widgets PRIVATE Qt6::Widgets)
  endif()
  tessaly_precompile_in(${dir})
endfunction()

function(tessaly_precompile_in dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    if(target MATCHES "^tessaly_pch_")
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    # A module made of another library's objects compiles nothing itself.
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(NOT sources)
      continue()
    endif()
    # Compiled resources are data alone.
    set(resources ${sources})
    list(FILTER resources INCLUDE REGEX "/qrc_[^/]*\\.cpp$")
    if(resources)
      set_source_files_properties(${resources} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
    tessaly_pch_level(${target} level)
    if(level)
      set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM tessaly_pch_${level})
      # AUTOMOC's file of moc output holds only the headers' moc output: it
      # is empty where no header declares a Qt object (the sources include
      # their own .moc), and loading the header there costs half a second
      # that saves nothing.
      tessaly_pch_mocs_headers(${target} mocced)
      if(NOT mocced)
        get_target_property(binary_dir ${target} BINARY_DIR)
        set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
          TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    tessaly_precompile_in(${subdir})
  endforeach()
endfunction()
