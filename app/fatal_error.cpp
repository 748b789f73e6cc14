#include "fatal_error.h"

#include <windows.h>
#include <ole2.h>

#include "form.h"
#include "skin_engine.h"

std::string FatalErrorText(const char* message) {
  return std::string("运行时出错!\r\n\r\n错误信息：") + (message ? message : "") + "\r\n";
}

void FatalRuntimeError(const char* message) {
  SuspendEventDelivery();  // for good: the process ends below
  MessageBoxA(nullptr, FatalErrorText(message).c_str(), "错误", MB_OK | MB_ICONERROR);
  ReleaseSkinEngine();
  OleUninitialize();
  ExitProcess(static_cast<UINT>(-1));
}
