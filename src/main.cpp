// The program entry. Command-line arguments are not read.
#include "lib.hpp"

int main() { scribane::program_main(); }
