#pragma once

// The start-up of the program: the splash window, the database load and the main window.
// Expects the application object to exist. Returns false, after telling the user why,
// when the program cannot start; the caller then ends without running the event loop.
bool Main();
