// The one function ZartivSkin.dll exports, what it returns, and the names a program binds it by.
#pragma once

#include <stdint.h>

// Results of ZartivSkin_Attach. Whenever it fails, nothing has changed.
constexpr int kSkinAttached = 1;
constexpr int kSkinBadData = 0;        // not exactly one skin of this engine's format and version
constexpr int kSkinOtherThread = -1;   // the engine already dresses the windows of another thread
constexpr int kSkinNoResources = -2;   // the brushes or the window hook could not be made

// Dresses every window of the calling thread, now and later, with the skin; a later call changes the skin.
// The password and the three integers are accepted and not used.
extern "C" int __stdcall ZartivSkin_Attach(const void* skinData, uint32_t length, const char* password, int32_t a,
                                           int32_t b, int32_t c);

using ZartivSkinAttachProc = decltype(&ZartivSkin_Attach);

// The library's file name and the function's exported name, for LoadLibrary and GetProcAddress.
constexpr char kSkinLibraryName[] = "ZartivSkin.dll";
constexpr char kSkinAttachName[] = "ZartivSkin_Attach";
