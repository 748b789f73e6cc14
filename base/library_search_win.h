// Where the platform looks for a library that is asked for by name.
#pragma once

// From here on, a library asked for by name comes from the system folder only: never from the current
// directory, the program's folder or PATH. Called first thing at start-up.
void LimitLibrarySearchToSystem();
