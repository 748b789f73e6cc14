/* Stands in for the skin engine: appends what it was handed to the file that ZARTIV_SKIN_RECORD names,
   and keeps the skin bytes of the latest call in that name plus ".skin". */
#include <windows.h>
#include <stdio.h>

int __stdcall ZartivSkin_Attach(const void* data, unsigned length, const char* password, int a, int b, int c) {
  char path[MAX_PATH];
  DWORD size = GetEnvironmentVariableA("ZARTIV_SKIN_RECORD", path, MAX_PATH - 8);
  if (size == 0 || size >= MAX_PATH - 8) return 0;
  FILE* record = fopen(path, "ab");
  if (!record) return 0;
  fprintf(record, "data=%s length=%u password=%s %d %d %d\n", data ? "set" : "null", length,
          password ? (password[0] ? "text" : "empty") : "null", a, b, c);
  fclose(record);
  lstrcatA(path, ".skin");
  FILE* skin = fopen(path, "wb");
  if (skin) {
    if (data && length) fwrite(data, 1, length, skin);
    fclose(skin);
  }
  return 1;
}
