/* The harness: runs the tests named on the command line, or all of them;
 * a test that makes no check fails too. */
#include "check.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#define CHECK_C_HEADER_KEYWORD "$Header: firmware/tests/check.c 1.1 $"
#define CHECK_C_REVISION_KEYWORD "$Revision: 1.1 $"

/* The suites, a file of tests each. */
static const struct {
  const struct test *tests;
  /* A pointer, since the counts are defined in other files and their values are not constants that
     a static initializer can use. */
  const unsigned *count;
} SUITES[] = {
    {font_tests, &font_test_count},
    {utf8_tests, &utf8_test_count},
    {map_tests, &map_test_count},
    {text_tests, &text_test_count},
    {safety_tests, &safety_test_count},
};
#define SUITE_COUNT (sizeof SUITES / sizeof SUITES[0])

/* Totals of the whole program, never reset: run() takes differences to get the figures of one
   test. */
static unsigned long checks, failures;
static char current_case[256];

int check_that(int ok, const char *what, const char *file, int line) {
  ++checks;
  if (!ok) {
    ++failures;
    /* Failures past the 50th are still counted, so their tests still end as FAIL. */
    if (failures <= 50)
      fprintf(stderr, "%s:%d: failed: %s%s%s\n", file, line, what, current_case[0] ? " -- " : "",
              current_case);
  }
  return ok;
}

void check_case(const char *format, ...) {
  va_list args;
  va_start(args, format);
  /* A longer name is cut to 255 characters; it stays until the next check_case() or the next test. */
  vsnprintf(current_case, sizeof current_case, format, args);
  va_end(args);
}

void test_source_init(struct test_source *source, const unsigned char *bytes,
                      unsigned long length) {
  source->bytes = bytes;
  source->length = length;
  source->reads = 0;
  source->fail_at = 0;
  source->overrun = 0;
}

int test_read(void *context, uint32_t address, void *buffer, size_t length) {
  struct test_source *source = (struct test_source *)context;
  uint32_t offset = address - TEST_BASE;
  /* Counted before the comparison, so the first call is 1 and a fail_at of 0 matches none. A
     failure made here leaves overrun alone. */
  if (++source->reads == source->fail_at) return -1;
  /* The offset is tested before the subtraction, which could otherwise wrap. With length 100 and
     offset 90, 10 bytes pass and 11 set overrun. */
  if (address < TEST_BASE || offset > source->length || length > source->length - offset) {
    source->overrun = 1;
    return -1;
  }
  memcpy(buffer, source->bytes + offset, length);
  return 0;
}

static int run(const struct test *test) {
  unsigned long failures_before = failures, checks_before = checks;
  /* Keeps the last test's case out of this one's messages. */
  current_case[0] = '\0';
  test->run();
  if (checks == checks_before) {
    fprintf(stderr, "%s: made no check\n", test->name);
    ++failures;
  }
  printf("%s %s: %lu checks\n", failures == failures_before ? "ok  " : "FAIL", test->name,
         checks - checks_before);
  return failures == failures_before;
}

int main(int argc, char **argv) {
  unsigned s, i;
  int a, all_ok = 1, known;
  for (s = 0; argc == 1 && s < SUITE_COUNT; ++s)
    for (i = 0; i < *SUITES[s].count; ++i) all_ok &= run(&SUITES[s].tests[i]);
  for (a = 1; a < argc; ++a) {
    known = 0;
    for (s = 0; s < SUITE_COUNT; ++s) {
      for (i = 0; i < *SUITES[s].count; ++i) {
        if (strcmp(SUITES[s].tests[i].name, argv[a]) != 0) continue;
        /* &= still calls run() after a failure, so the remaining tests run too. */
        all_ok &= run(&SUITES[s].tests[i]);
        known = 1;
      }
    }
    /* Tests named before the unknown one have already run; those after it do not. */
    if (!known) {
      fprintf(stderr, "no test %s\n", argv[a]);
      return 2;
    }
  }
  return all_ok ? 0 : 1;
}
