# Debian's source packages for the libraries the Windows build makes itself.
#
# vindrel_debian_source(VARIABLE PACKAGE DIR) sets the cache path VARIABLE
# (default build-deps/DIR of the source tree) and makes sure it holds the
# newest version of PACKAGE's source that apt lists: when it holds none, one
# unpacked without a record of its version, or an older one,
# cmake/debian-source.sh fetches it afresh right here, so a configure step
# on a fresh machine needs no step before it. Where that cannot be done (no
# network, or not root where apt has no deb-src entry yet), configuring stops
# with the exact command to run.
#
# vindrel_debian_source_build(NAME SOURCES SOURCE... FOLDERS FOLDER...)
# starts the external project NAME afresh when one of its SOURCEs (its own,
# and those of the libraries it is built on) holds another version than it
# was built on, whether configuring or the script fetched it: its FOLDERs
# and the stamps of its steps are removed at configure time, so every step
# runs again and everything compiled against its headers is compiled again
# (the unpacked files keep the times of the upstream tarball, older than the
# objects built before). A record that changes makes the build configure
# again first.
include_guard(GLOBAL)
include(ExternalProject)

function(vindrel_debian_source variable package dir)
  set(${variable} "${PROJECT_SOURCE_DIR}/build-deps/${dir}"
      CACHE PATH "Debian's ${package} source package, unpacked by cmake/debian-source.sh")
  set(source "${${variable}}")
  set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/debian-source.sh")
  execute_process(COMMAND sh "${script}" --check ${package} "${source}"
                  RESULT_VARIABLE stale OUTPUT_VARIABLE why
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(stale EQUAL 3)
    execute_process(COMMAND sh "${script}" ${package} "${source}" RESULT_VARIABLE failed)
  endif()
  if(NOT stale EQUAL 0 AND NOT (stale EQUAL 3 AND failed EQUAL 0))
    if(NOT why)
      set(why "Debian's ${package} source in ${source} could not be checked")
    endif()
    message(FATAL_ERROR "${why}, and configuring could not fetch it. Run, as root and online,\n"
                        "  sh ${script} ${package} ${source}\n"
                        "and configure again.")
  endif()
  file(STRINGS "${source}/.debian-version" unpacked REGEX "^unpacked ")
  string(REPLACE "unpacked " "" unpacked "${unpacked}")
  message(STATUS "Debian's ${package} ${unpacked}: ${source}")
endfunction()

function(vindrel_debian_source_build name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;FOLDERS")
  set(versions "")
  foreach(source IN LISTS arg_SOURCES)
    set(record ${source}/.debian-version)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${record})
    file(STRINGS ${record} version REGEX "^unpacked ")
    string(APPEND versions "${source} ${version}\n")
  endforeach()
  set(steps ${CMAKE_CURRENT_BINARY_DIR}/${name}-prefix)
  set(built "")
  if(EXISTS ${steps}/debian-versions)
    file(READ ${steps}/debian-versions built)
  endif()
  if(NOT built STREQUAL versions)
    file(REMOVE_RECURSE ${arg_FOLDERS} ${steps})
    file(WRITE ${steps}/debian-versions "${versions}")
  endif()
endfunction()
