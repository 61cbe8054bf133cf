// Where the Windows tools are missing (anything but Windows), the project's
// stand-ins answer for them: they go first on the search path of every
// command the scan starts.
#pragma once

namespace norvesta {

// Puts the stand-in folder, found next to the running program's own file,
// first on this process's PATH. Call once at start-up, before any thread.
// Does nothing on Windows.
void put_standins_on_path();

}  // namespace norvesta
