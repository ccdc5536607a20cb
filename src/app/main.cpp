/*
 * Passes control to run_program, which exits with status 101 when a panic reaches it.
 */
#include "app/run.h"

int main(int argc, char** argv) { tesselyn::run_program(argc, argv); }
