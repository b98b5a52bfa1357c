#pragma once

// The start-up of the program. The module keeps its old name, shellexec, though it opens
// nothing through the shell: the splash window, the database load and the main window.
// Expects the application object to exist. Returns false, after telling the user why,
// when the program cannot start; the caller then ends without running the event loop.
bool Main();
