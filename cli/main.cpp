#include "cli/Cli.h"

int main(int argc, char** argv) { return dravolin::cli::RunProcess({argv + 1, argv + argc}); }
