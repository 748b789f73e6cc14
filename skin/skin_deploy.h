// Deploying the skin-engine library into a folder and dressing the thread's windows with an embedded skin.
#pragma once

#include <string>

constexpr char kSkinLibraryName[] = "ZartivSkin.dll";
constexpr char kSkinAttachName[] = "ZartivSkin_Attach";

// Writes the embedded library into directory when no entry of that name exists there, and hides it.
void DeploySkinEngineTo(const std::wstring& directory);

// Deploys the library into directory, binds ZartivSkin_Attach at the first call and hands it skin number
// (1..33; any other number hands it no skin: a null pointer and length 0). False, with nothing attached,
// when the function cannot be bound.
bool ApplyEmbeddedSkin(const std::wstring& directory, int number);

// Frees the library bound for ZartivSkin_Attach; called when the program ends, normally or fatally.
void ReleaseSkinEngine();
