/* The vfontx tests' harness: checks that count and tell their failures, the
 * tests by name, and a read callback over bytes in memory that records any
 * read past their end. */
#ifndef VFX_TESTS_CHECK_H_
#define VFX_TESTS_CHECK_H_

#include <stddef.h>
#include <stdint.h>

#define CHECK_H_HEADER_KEYWORD "$Header: firmware/tests/check.h 1.1 $"
#define CHECK_H_REVISION_KEYWORD "$Revision: 1.1 $"

/** Counts a check, and tells a failed one with its place and the case set
 *  by check_case(); returns `ok`. */
int check_that(int ok, const char *what, const char *file, int line);

#define CHECK(condition) check_that((condition) != 0, #condition, __FILE__, __LINE__)

/** Names the case the checks that follow belong to, as printf does. */
void check_case(const char *format, ...);

/* A test: a name that reads as a sentence after its unit, and its body. */
struct test {
  const char *name;
  void (*run)(void);
};

/** The tests of each file, run in this order. */
extern const struct test font_tests[], utf8_tests[], map_tests[], text_tests[], safety_tests[];
extern const unsigned font_test_count, utf8_test_count, map_test_count, text_test_count,
    safety_test_count;

/* Bytes read through the callback, as a file system or flash would. */
struct test_source {
  const unsigned char *bytes;
  unsigned long length;
  unsigned long reads;   /* calls so far */
  unsigned long fail_at; /* the call that fails, counted from 1; 0: none */
  int overrun;           /* set when a read went past `length` */
};

/* Where the tests' sources start for the read callback: far from 0, as a
 * font in a file of fonts or in an AVR's upper flash is. */
#define TEST_BASE 0x12340u

/** Sets up `source` over `length` bytes at `bytes`, no read failing. */
void test_source_init(struct test_source *source, const unsigned char *bytes,
                      unsigned long length);

/** The read callback of a test_source, its bytes at TEST_BASE on; fails the
 *  call fail_at, and any read outside the bytes, which it records. */
int test_read(void *context, uint32_t address, void *buffer, size_t length);

#endif /* VFX_TESTS_CHECK_H_ */
