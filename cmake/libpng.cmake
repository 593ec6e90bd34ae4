# libpng, which writes the glyph sheets. On Linux it is the system's
# (Debian's libpng-dev); the Windows build makes static zlib and libpng
# from Debian's source packages (cmake/debian-source.sh zlib build-deps/zlib,
# cmake/debian-source.sh libpng1.6 build-deps/libpng) with the same
# MinGW-w64 toolchain. Both sides set every compression parameter, so a
# sheet is the same file on either.
if(NOT WIN32)
  find_package(PNG REQUIRED)
  return()
endif()

include(cmake/debian-source.cmake)
vindrel_debian_source(VINDREL_ZLIB_SOURCE zlib zlib)
vindrel_debian_source(VINDREL_LIBPNG_SOURCE libpng1.6 libpng)

include(ExternalProject)
set(png_prefix ${CMAKE_BINARY_DIR}/png)
set(zlib_library ${png_prefix}/lib/libzlibstatic.a)
set(png_library ${png_prefix}/lib/libpng16.a)
# Only the static zlib: Debian's source leaves out the resource file of the
# DLL.
ExternalProject_Add(zlib_windows
  SOURCE_DIR ${VINDREL_ZLIB_SOURCE}
  BINARY_DIR ${png_prefix}-zlib-build
  INSTALL_DIR ${png_prefix}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=Release
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target zlibstatic
  INSTALL_COMMAND
    ${CMAKE_COMMAND} -E copy <BINARY_DIR>/libzlibstatic.a ${zlib_library}
    COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/zconf.h ${VINDREL_ZLIB_SOURCE}/zlib.h
            ${png_prefix}/include
  BUILD_BYPRODUCTS ${zlib_library})
ExternalProject_Add(libpng_windows
  SOURCE_DIR ${VINDREL_LIBPNG_SOURCE}
  BINARY_DIR ${png_prefix}-png-build
  INSTALL_DIR ${png_prefix}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
    -DZLIB_INCLUDE_DIR=${png_prefix}/include
    -DZLIB_LIBRARY=${zlib_library}
  DEPENDS zlib_windows
  BUILD_BYPRODUCTS ${png_library})
file(MAKE_DIRECTORY ${png_prefix}/include ${png_prefix}/lib)
add_library(vindrel_zlib STATIC IMPORTED GLOBAL)
set_target_properties(vindrel_zlib PROPERTIES IMPORTED_LOCATION ${zlib_library})
add_dependencies(vindrel_zlib zlib_windows)
add_library(PNG::PNG STATIC IMPORTED GLOBAL)
set_target_properties(PNG::PNG PROPERTIES
  IMPORTED_LOCATION ${png_library}
  INTERFACE_INCLUDE_DIRECTORIES ${png_prefix}/include
  INTERFACE_LINK_LIBRARIES vindrel_zlib)
add_dependencies(PNG::PNG libpng_windows)
