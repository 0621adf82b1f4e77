// A crash leaves nothing on the terminal by itself. This prints which signal ended the program
// and the stack at that moment to standard error, then lets the signal's default action (the
// end of the process, and a core dump where enabled) go on as before.
#pragma once

namespace scrivlo::core {

// Call once, early in main.
void install_crash_report();

}  // namespace scrivlo::core
