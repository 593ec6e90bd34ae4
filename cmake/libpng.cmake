# libpng, which writes the glyph sheets. On Linux it is the system's
# (Debian's libpng-dev); the Windows and browser builds make a static libpng
# from Debian's source package (VINDREL_LIBPNG_SOURCE) with their own
# toolchain, on the zlib of cmake/zlib.cmake. Both sides set every
# compression parameter, so a sheet is the same file on either.
include_guard(GLOBAL)
if(NOT WIN32 AND NOT EMSCRIPTEN)
  find_package(PNG REQUIRED)
  return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/zlib.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/debian-source.cmake)
vindrel_debian_source(VINDREL_LIBPNG_SOURCE libpng1.6 libpng)

include(ExternalProject)
set(png_prefix ${CMAKE_BINARY_DIR}/png)
vindrel_debian_source_build(libpng_static
  SOURCES ${VINDREL_LIBPNG_SOURCE} ${VINDREL_ZLIB_SOURCE}
  FOLDERS ${png_prefix} ${png_prefix}-build)
set(png_library ${png_prefix}-build/libpng16.a)
get_target_property(png_zlib_include vindrel_zlib INTERFACE_INCLUDE_DIRECTORIES)
get_target_property(png_zlib_library vindrel_zlib IMPORTED_LOCATION)
ExternalProject_Add(libpng_static
  SOURCE_DIR ${VINDREL_LIBPNG_SOURCE}
  BINARY_DIR ${png_prefix}-build
  INSTALL_DIR ${png_prefix}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
    -DZLIB_INCLUDE_DIR=${png_zlib_include}
    -DZLIB_LIBRARY=${png_zlib_library}
  DEPENDS zlib_static
  BUILD_BYPRODUCTS ${png_library})
file(MAKE_DIRECTORY ${png_prefix}/include)
add_library(PNG::PNG STATIC IMPORTED GLOBAL)
set_target_properties(PNG::PNG PROPERTIES
  IMPORTED_LOCATION ${png_library}
  INTERFACE_INCLUDE_DIRECTORIES ${png_prefix}/include
  INTERFACE_LINK_LIBRARIES vindrel_zlib)
add_dependencies(PNG::PNG libpng_static)
