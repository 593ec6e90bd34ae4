/*
 * Passes the command line to vindrel_show_main() and exits with its status, keeping main() out of
 * the callable run.
 */
#include "show/vindrel_show.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/show/vindrel_show_entry.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

}  // namespace

int main(int argc, char** argv) { return vindrel_show_main(argc, argv); }
