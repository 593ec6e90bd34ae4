# FreeType, the reader of every font that is not FONTX2. On Linux it is the
# system's (Debian's libfreetype-dev). The Windows and browser builds make a
# static FreeType from Debian's source package (VINDREL_FREETYPE_SOURCE) with
# their own toolchain (MinGW-w64, emscripten), on the zlib of cmake/zlib.cmake.
include_guard(GLOBAL)
if(NOT WIN32 AND NOT EMSCRIPTEN)
  find_package(Freetype REQUIRED)
  return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/zlib.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/debian-source.cmake)
vindrel_debian_source(VINDREL_FREETYPE_SOURCE freetype freetype)

include(ExternalProject)
set(freetype_prefix ${CMAKE_BINARY_DIR}/freetype)
vindrel_debian_source_build(freetype_static
  SOURCES ${VINDREL_FREETYPE_SOURCE} ${VINDREL_ZLIB_SOURCE}
  FOLDERS ${freetype_prefix} ${freetype_prefix}-build)
set(freetype_library ${freetype_prefix}-build/libfreetype.a)
get_target_property(freetype_zlib_include vindrel_zlib INTERFACE_INCLUDE_DIRECTORIES)
get_target_property(freetype_zlib_library vindrel_zlib IMPORTED_LOCATION)
ExternalProject_Add(freetype_static
  SOURCE_DIR ${VINDREL_FREETYPE_SOURCE}
  BINARY_DIR ${freetype_prefix}-build
  INSTALL_DIR ${freetype_prefix}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
    -DBUILD_SHARED_LIBS=OFF
    # gzipped PCF through zlib; nothing else.
    -DFT_REQUIRE_ZLIB=ON
    -DZLIB_INCLUDE_DIR=${freetype_zlib_include}
    -DZLIB_LIBRARY=${freetype_zlib_library}
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  DEPENDS zlib_static
  BUILD_BYPRODUCTS ${freetype_library})
file(MAKE_DIRECTORY ${freetype_prefix}/include/freetype2)
add_library(Freetype::Freetype STATIC IMPORTED GLOBAL)
set_target_properties(Freetype::Freetype PROPERTIES
  IMPORTED_LOCATION ${freetype_library}
  INTERFACE_INCLUDE_DIRECTORIES ${freetype_prefix}/include/freetype2
  INTERFACE_LINK_LIBRARIES vindrel_zlib)
add_dependencies(Freetype::Freetype freetype_static)
