// Deploying the skin-engine library into a folder and dressing the thread's windows with an embedded skin.
#pragma once

#include <functional>
#include <string>

#include "zartiv_skin.h"

// Writes the embedded library into directory, hidden, when no entry of that name exists there; an entry that
// appears meanwhile is never replaced.
void DeploySkinEngineTo(const std::wstring& directory);

// This user's own folder for a copy of the library, for when the program's folder cannot serve:
// <local application data>\ZartivICO\ZartivSkin-<digest of the embedded library>, so that programs that carry
// different libraries never share a copy. Empty when the platform names no such folder.
std::wstring PerUserSkinFolder();

// Binds ZartivSkin_Attach once, and only from a file whose bytes are those of the embedded library: the one in
// directory (deployed there when missing; never on a network share), otherwise the copy in perUserFolder, written
// or replaced there when it is missing or differs. A file of any other content is never loaded. False, with
// nothing loaded, when neither folder serves.
bool BindSkinEngine(const std::wstring& directory, const std::wstring& perUserFolder);

// Binds as above with this user's folder, and hands ZartivSkin_Attach skin number (1..33; any other number
// hands it no skin: a null pointer and length 0). False, with nothing attached, when nothing could be bound.
bool ApplyEmbeddedSkin(const std::wstring& directory, int number);

// Frees the library bound for ZartivSkin_Attach; called when the program ends, normally or fatally.
void ReleaseSkinEngine();

// For the tests only. Another program may change the library's file on disk at two moments: after the check that
// no entry has its name and before the write, and after the comparison of its bytes and before the load. No test
// can act at such a moment from outside the process, so the program calls this hook there; it is empty in the
// program itself.
enum class SkinFileMoment { BeforeWrite, BeforeLoad };
void SetSkinFileHookForTests(std::function<void(SkinFileMoment moment, const std::wstring& path)> hook);
