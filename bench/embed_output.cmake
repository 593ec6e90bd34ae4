# Runs TOOL with the arguments ARGS (a list, may be empty) and writes what it
# printed on standard output, and its exit status, as a C header to OUTPUT:
# FLOOR_TEXT, the bytes, and FLOOR_STATUS, for print_floor.c.
#
#   cmake -DTOOL=... [-DARGS=...] -DOUTPUT=... -P embed_output.cmake
execute_process(COMMAND ${TOOL} ${ARGS} OUTPUT_FILE ${OUTPUT}.out ERROR_QUIET
                RESULT_VARIABLE status)
if(NOT status MATCHES "^[0-9]+$")
  message(FATAL_ERROR "${TOOL} did not run: ${status}")
endif()
file(READ ${OUTPUT}.out hex HEX)
file(REMOVE ${OUTPUT}.out)
if(hex STREQUAL "")
  message(FATAL_ERROR "${TOOL} ${ARGS} printed nothing")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n  "
       bytes "${bytes}")
string(JOIN " " command ${TOOL} ${ARGS})
file(WRITE ${OUTPUT} "/* What ${command} printed, made by embed_output.cmake. */\n"
     "static const unsigned char FLOOR_TEXT[] = {\n  ${bytes}\n};\n"
     "enum { FLOOR_STATUS = ${status} };\n")
