#pragma once

namespace kt540 {

// Parses the command line, builds the real seams and runs the windows until the program ends.
int runApplication(int argc, char *argv[]);

} // namespace kt540
