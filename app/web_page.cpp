#include "web_page.h"

#include "seams.h"

void OpenWebPage(const char* address) {
  // The handle only owns whatever message the shell might show.
  HWND owner = FindWindowExA(nullptr, nullptr, nullptr, "Microsoft Internet Explorer");
  gShellExecuteA(owner, "open", address ? address : "", nullptr, nullptr, SW_SHOWNORMAL);
}
