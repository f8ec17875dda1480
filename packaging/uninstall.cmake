# Removes what an install wrote: every file and link that the install manifest
# lists, under the same DESTDIR as the install (the manifest names the final
# places), then the program's own folders once they are empty. Folders shared
# with other programs (bin, share/applications, the icon theme) stay, and so
# does a settings file the program wrote beside itself (the user's values).
# Run as: [DESTDIR=...] cmake -DMANIFEST=build/install_manifest.txt -P uninstall.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to remove: ${MANIFEST} is missing (install first)")
endif()
file(STRINGS "${MANIFEST}" installed)
set(own_folders)
foreach(path IN LISTS installed)
  set(path "$ENV{DESTDIR}${path}")
  if(IS_SYMLINK "${path}" OR EXISTS "${path}")
    if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
      message(FATAL_ERROR "The manifest lists a folder, not a file: ${path}")
    endif()
    message(STATUS "Removing: ${path}")
    file(REMOVE "${path}")
  else()
    message(STATUS "Already gone: ${path}")
  endif()
  # A folder named for the program (lib/tessaly, share/doc/tessaly) is ours,
  # and so is the program's folder of modules in it.
  cmake_path(GET path PARENT_PATH folder)
  cmake_path(GET folder FILENAME folder_name)
  cmake_path(GET folder PARENT_PATH above)
  cmake_path(GET above FILENAME above_name)
  if(folder_name STREQUAL "tessaly")
    list(APPEND own_folders "${folder}")
  elseif(folder_name STREQUAL "modules" AND above_name STREQUAL "tessaly")
    list(APPEND own_folders "${folder}" "${above}")
  endif()
endforeach()
list(REMOVE_DUPLICATES own_folders)
# A folder after the folders in it.
list(SORT own_folders)
list(REVERSE own_folders)
foreach(folder IN LISTS own_folders)
  file(GLOB left "${folder}/*" "${folder}/.*")
  if(NOT left)
    message(STATUS "Removing: ${folder}")
    file(REMOVE_RECURSE "${folder}")
  else()
    message(STATUS "Keeping ${folder}: it holds files of its own")
  endif()
endforeach()
