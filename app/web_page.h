// Opening a web address in the user's browser.
#pragma once

// Asks the shell to open the address and returns at once; a failure is not reported.
void OpenWebPage(const char* address);
