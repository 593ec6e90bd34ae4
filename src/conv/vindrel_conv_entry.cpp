#include "conv.h"

int main(int argc, char** argv) { return vindrel_conv_main(argc, argv); }
