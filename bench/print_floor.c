/* The floor of a run that prints a fixed text: a C program that writes the
 * bytes a tool printed when the build ran it, and ends with the tool's exit
 * status; what the tool's own run of the same cannot take less than. The
 * bytes and the status come from the header that embed_output.cmake made,
 * named by FLOOR_TEXT_HEADER.
 *
 *   print_floor
 * $Header: bench/print_floor.c 1.1 $
 * $Revision: 1.1 $ */
#include <stdio.h>

#include FLOOR_TEXT_HEADER

int main(void) {
  if (fwrite(FLOOR_TEXT, 1, sizeof FLOOR_TEXT, stdout) != sizeof FLOOR_TEXT ||
      fflush(stdout) != 0)
    return 2;
  return FLOOR_STATUS;
}
