// Deploying the skin-engine library beside the program and dressing the window with an embedded skin.
#pragma once

// Writes ZartivSkin.dll when missing, then hands skin `number` (1..33) to ZartivSkin_Attach.
void ApplyEmbeddedSkin(int number);

// Writes the embedded library to the run directory when no entry of that name exists, and hides it.
void DeploySkinEngine();

// Frees the library bound for ZartivSkin_Attach; called when the program ends, normally or fatally.
void ReleaseSkinEngine();
