/*
 * Builds the fatal box text and the missing-skin-engine message, and stops the program: events
 * suspended, box shown, skin engine and OLE released, then the process ends.
 */
#include "fatal_error.h"

#include <windows.h>

#include <cstdio>

#include "box_texts.h"
#include "drop_target.h"
#include "form.h"
#include "skin_deploy.h"

std::string FatalErrorText(const char* message) {
  return std::string("运行时出错!\r\n\r\n错误信息：") + (message ? message : "") + "\r\n";
}

std::string SkinEngineMissingText() {
  // snprintf cuts a longer message to 255 bytes.
  char message[256];
  std::snprintf(message, sizeof message, "无法找到指定DLL库文件“%s”中的输出命令“%s”", kSkinLibraryName,
                kSkinAttachName);
  return message;
}

void FatalRuntimeError(const char* message) {
  SuspendEventDelivery();  // for good: the process ends below
  MessageBoxA(nullptr, FatalErrorText(message).c_str(), kFatalBoxCaption, MB_OK | MB_ICONERROR);
  ReleaseSkinEngine();
  EndOle();
  ExitProcess(static_cast<UINT>(-1));
}
