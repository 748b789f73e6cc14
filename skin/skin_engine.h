// Deploying the skin-engine library beside the program and dressing the window with an embedded skin.
#pragma once

#include <cstddef>
#include <string>

// Writes ZartivSkin.dll when missing, then hands skin `number` (1..33) to ZartivSkin_Attach.
// Any other number hands it no skin: a null pointer and length 0.
void ApplyEmbeddedSkin(int number);

// Writes the embedded library to the run directory when no entry of that name exists, and hides it.
void DeploySkinEngine();

// Frees the library bound for ZartivSkin_Attach; called when the program ends, normally or fatally.
void ReleaseSkinEngine();

// The same deployment into a given directory (the program passes its run directory).
void DeploySkinEngineTo(const std::string& directory);

// Writes a whole file in one piece: the name holds either every byte or, when a write fails, nothing new.
bool WriteWholeFile(const std::string& name, const unsigned char* data, size_t size);
