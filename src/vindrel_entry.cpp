#include "vindrel.h"

int main(int argc, char** argv) { return vindrel_main(argc, argv); }
