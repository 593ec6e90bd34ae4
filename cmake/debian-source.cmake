# Where the Windows build finds a Debian source package that
# cmake/debian-source.sh unpacked: sets the cache path VARIABLE (default
# build-deps/DIR of the source tree) and stops with the command to run when
# the source is not there.
include_guard(GLOBAL)
function(vindrel_debian_source variable package dir)
  set(${variable} "${PROJECT_SOURCE_DIR}/build-deps/${dir}"
      CACHE PATH "Debian's ${package} source package, unpacked")
  if(NOT EXISTS "${${variable}}/CMakeLists.txt")
    message(FATAL_ERROR "No ${package} source in ${${variable}}: "
                        "run cmake/debian-source.sh ${package} ${${variable}}")
  endif()
endfunction()
