// zarnu: the command line over the Zarnutil32 library.
#include "cli.h"

int main(int argc, char** argv) { return zarnu::cli::run(argc, argv); }
