#include <cstdio>
#include <cstdlib>
#include <new>

#include "common.h"
#include "vindrel.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/vindrel_entry.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

}  // namespace

int main(int argc, char** argv) {
  // The merge moves its glyphs through static storage and allocates only
  // names and reports; should even those find no memory, it says so rather
  // than aborting.
  try {
    return vindrel_main(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", prog_name.c_str());
    return EXIT_FAILURE;
  }
}
