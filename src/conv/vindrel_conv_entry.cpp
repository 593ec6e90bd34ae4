// The entry of vindrel-conv; the run itself is vindrel_conv_main, which the
// tests and the fuzz targets call in-process.
#include "conv/conv.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/vindrel_conv_entry.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

}  // namespace

int main(int argc, char** argv) { return vindrel_conv_main(argc, argv); }
