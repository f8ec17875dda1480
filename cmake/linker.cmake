# The linker. GNU ld spends one to two seconds on each of the test programs
# (they carry the debug information of every library they link); LLVM's lld
# links the same in a fifth of that, and the builds of `make test` end in a
# tail of such links. Used where the compiler can drive it, otherwise the
# compiler's own linker; TESSALY_LINKER names another (bfd, gold, mold) or
# none ("").
include(CheckLinkerFlag)
if(NOT DEFINED TESSALY_LINKER)
  check_linker_flag(CXX -fuse-ld=lld TESSALY_HAVE_LLD)
  if(TESSALY_HAVE_LLD)
    set(linker lld)
  else()
    set(linker "")
  endif()
  set(TESSALY_LINKER "${linker}" CACHE STRING "Linker the compiler is told to use (-fuse-ld=), empty for its default")
endif()
if(TESSALY_LINKER)
  add_link_options(-fuse-ld=${TESSALY_LINKER})
endif()
