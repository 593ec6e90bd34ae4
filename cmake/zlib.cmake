# zlib, which libpng and FreeType (for gzipped PCF) both stand on. On Linux
# the system's libpng and FreeType bring their own. The Windows and browser
# builds make one static zlib from Debian's source package
# (VINDREL_ZLIB_SOURCE) with their own toolchain for both of them, as the
# imported target vindrel_zlib: its IMPORTED_LOCATION and
# INTERFACE_INCLUDE_DIRECTORIES are what their own builds are given. FreeType's own copy of zlib would clash
# with it.
#
# The library is taken from the build folder, where the build step writes
# it, so that a library built anew relinks what stands on it: the install
# step's files are written after the build checks what changed. The same
# holds for libpng and FreeType.
include_guard(GLOBAL)
if(NOT WIN32 AND NOT EMSCRIPTEN)
  return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/debian-source.cmake)
vindrel_debian_source(VINDREL_ZLIB_SOURCE zlib zlib)

include(ExternalProject)
set(zlib_prefix ${CMAKE_BINARY_DIR}/zlib)
vindrel_debian_source_build(zlib_static
  SOURCES ${VINDREL_ZLIB_SOURCE}
  FOLDERS ${zlib_prefix} ${zlib_prefix}-build)
# Only the static library: Debian's source leaves out the resource file of
# the DLL, which zlib's own build asks for on any system but MinGW's.
if(EMSCRIPTEN)
  set(zlib_build ${CMAKE_CURRENT_LIST_DIR}/zlib-emscripten)
else()
  set(zlib_build ${VINDREL_ZLIB_SOURCE})
endif()
ExternalProject_Add(zlib_static
  SOURCE_DIR ${zlib_build}
  BINARY_DIR ${zlib_prefix}-build
  INSTALL_DIR ${zlib_prefix}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=Release
    -DZLIB_SOURCE=${VINDREL_ZLIB_SOURCE}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target zlibstatic
  INSTALL_COMMAND
    ${CMAKE_COMMAND} -E copy <BINARY_DIR>/zconf.h ${VINDREL_ZLIB_SOURCE}/zlib.h
            <INSTALL_DIR>/include
  BUILD_BYPRODUCTS ${zlib_prefix}-build/libzlibstatic.a)
file(MAKE_DIRECTORY ${zlib_prefix}/include)
add_library(vindrel_zlib STATIC IMPORTED GLOBAL)
set_target_properties(vindrel_zlib PROPERTIES
  IMPORTED_LOCATION ${zlib_prefix}-build/libzlibstatic.a
  INTERFACE_INCLUDE_DIRECTORIES ${zlib_prefix}/include)
add_dependencies(vindrel_zlib zlib_static)
