#include "lib/run.h"

int main(int argc, char** argv) { tesselyn::run(argc, argv); }
