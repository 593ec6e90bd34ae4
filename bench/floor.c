/* The floor of a durable replace, for the benchmark: copies SOURCE into a
 * new file beside TARGET in blocks of 1 MiB, syncs it, renames it over
 * TARGET and syncs the folder, as a replace that survives a power cut
 * must; what a merge of the same bytes cannot do in less.
 *
 *   floor SOURCE TARGET
 * $Header: bench/floor.c 1.1 $
 * $Revision: 1.1 $ */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static char block[1 << 20];

int main(int argc, char **argv) {
  char stage[4096], folder[4096];
  const char *slash;
  ssize_t got;
  int in, out, dir;
  if (argc != 3 || snprintf(stage, sizeof stage, "%s.floor", argv[2]) >= (int)sizeof stage)
    return 2;
  slash = strrchr(argv[2], '/');
  if (slash == NULL) {
    strcpy(folder, ".");
  } else {
    snprintf(folder, sizeof folder, "%.*s", (int)(slash - argv[2]), argv[2]);
  }
  in = open(argv[1], O_RDONLY);
  out = open(stage, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) return 1;
  while ((got = read(in, block, sizeof block)) > 0)
    if (write(out, block, (size_t)got) != got) return 1;
  if (got < 0 || fsync(out) != 0 || close(out) != 0 || close(in) != 0) return 1;
  if (rename(stage, argv[2]) != 0) return 1;
  dir = open(folder, O_RDONLY);
  if (dir < 0 || fsync(dir) != 0 || close(dir) != 0) return 1;
  return 0;
}
