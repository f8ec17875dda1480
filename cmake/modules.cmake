# The program's modules (src/platform/modules.h): the code of a static
# library, which the tests link directly, built once more as a library the
# program opens on first use. A module holds that library's objects and
# links only the outside libraries they need; what they use of the layers
# below comes from the program, which is linked whole and exports it, so that
# nothing of it (Platform's services, the error chain) exists twice.

# tessaly_add_module(<name> OBJECTS <static library> LIBS <outside libraries>...)
# makes bin/modules/<name>.so.
function(tessaly_add_module name)
  cmake_parse_arguments(M "" "OBJECTS" "LIBS" ${ARGN})
  set(target tessaly_module_${name})
  add_library(${target} MODULE $<TARGET_OBJECTS:${M_OBJECTS}>)
  # Without the directory's link_libraries() (the sanitizers' defaults):
  # the program carries those.
  set_property(TARGET ${target} PROPERTY LINK_LIBRARIES "")
  target_link_libraries(${target} PRIVATE ${M_LIBS})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${name} AUTOMOC OFF
                        LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin/modules)
  set_property(GLOBAL APPEND PROPERTY TESSALY_MODULES ${target})
endfunction()
