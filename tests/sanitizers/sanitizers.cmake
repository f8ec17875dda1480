# Every program of the sanitizer build carries the sanitizers' defaults: the
# runtime reads them from the functions in defaults.cpp, so a test, the
# program it starts and a program run by hand behave alike without any
# environment (ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS still override).
set(suppressions ${CMAKE_CURRENT_LIST_DIR}/lsan.supp)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${suppressions})
file(READ ${suppressions} TESSALY_LSAN_SUPPRESSIONS)
configure_file(${CMAKE_CURRENT_LIST_DIR}/suppressions.h.in ${PROJECT_BINARY_DIR}/sanitizers/suppressions.h @ONLY)

add_library(tessaly_sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/defaults.cpp)
target_include_directories(tessaly_sanitizer_defaults PRIVATE ${PROJECT_BINARY_DIR}/sanitizers)
link_libraries(tessaly_sanitizer_defaults)
