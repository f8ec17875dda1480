# The warnings every target of ours is built with, in one place: an interface
# library that tessaly_use_warnings() links to each target defined under the
# source tree. TESSALY_WERROR turns them into errors; `make test` sets it.
option(TESSALY_WERROR "Treat compiler warnings as errors" OFF)

add_library(tessaly_warnings INTERFACE)
target_compile_options(tessaly_warnings INTERFACE
  -Wall -Wextra -Wshadow -Wpedantic
  $<$<BOOL:${TESSALY_WERROR}>:-Werror>)

# Links tessaly_warnings to every compiled target in dir and below. Called once,
# after all subdirectories are added, so that no target can be forgotten.
function(tessaly_use_warnings dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_link_libraries(${target} PRIVATE tessaly_warnings)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    tessaly_use_warnings(${subdir})
  endforeach()
endfunction()

# A library's include root holds its own headers and nothing else: src/<name>
# is reachable as "<name>/..." only through
# ${PROJECT_BINARY_DIR}/include/<target>, which the library exports. A file can
# thus include the headers of the libraries it links and no others, and a
# layer that reaches upward does not compile.
function(tessaly_include_root target)
  get_filename_component(name ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${name})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${name} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
