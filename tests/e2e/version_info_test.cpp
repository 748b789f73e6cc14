// What the file's Properties show: the program's version resource, read as the platform reads it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "running_program.h"
#include "win_test_support.h"

namespace {

// The size comes first and the buffer is sized to it. A size of zero or a failed read leaves the
// block empty, which the test reads as no version resource.
std::vector<uint8_t> VersionBlockOf(const std::wstring& path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  std::vector<uint8_t> block(size);
  if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, block.data())) block.clear();
  return block;
}

// The returned length counts characters including the terminator, so "1.0.0" comes back as 6 and
// is cut to 5. A failed or empty lookup yields "(missing)", so the mismatch shows in the
// expectation rather than as a bad read.
std::wstring WideValue(std::vector<uint8_t>& block, const std::wstring& name) {
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), name.c_str(), &value, &length) || !value || length == 0) return L"(missing)";
  return std::wstring(static_cast<const wchar_t*>(value), length - 1);  // the length counts the terminator
}

TEST(VersionInfo, NamesTheProgramInChineseAndEnglish) {
  std::vector<uint8_t> block = VersionBlockOf(Wide(ProgramUnderTest()));
  ASSERT_FALSE(block.empty()) << "no version resource";

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The root query "\\" yields the fixed-size part of the resource, whose signature is always
  // 0xFEEF04BD. Each MS field holds the major version in its high word and the minor in its low,
  // so 0x00010000 is 1.0.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u) << "1.0";
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u) << "1.0";
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  struct Case {
    const wchar_t* name;
    const wchar_t* chinese;
    const wchar_t* english;
  };
  const Case cases[] = {
      {L"ProductName", L"ZartivICO图标提取器", L"ZartivICO icon extractor"},
      {L"FileDescription", L"ZartivICO图标提取器", L"ZartivICO icon extractor"},
      {L"FileVersion", L"1.0.0", L"1.0.0"},
      {L"ProductVersion", L"1.0.0", L"1.0.0"},
      {L"LegalCopyright", L"版权所有 (C) 2026 ZartivICO", L"Copyright (C) 2026 ZartivICO"},
      {L"OriginalFilename", L"ZartivICO.exe", L"ZartivICO.exe"},
  };
  for (const Case& c : cases) {
    // The trace wants a narrow string. Copying the wide units one by one is enough because every
    // key name here is ASCII.
    SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
    // Each block key is a language then a code page in hex: 0804 with 04b0 (1200, UTF-16), then
    // 0409 with the same code page.
    EXPECT_EQ(WideValue(block, std::wstring(L"\\StringFileInfo\\080404b0\\") + c.name), c.chinese);
    EXPECT_EQ(WideValue(block, std::wstring(L"\\StringFileInfo\\040904b0\\") + c.name), c.english);
  }

  // The translations list the Chinese block first: Properties take it on a Chinese system.
  WORD* languages = nullptr;
  // Translation is an array of language and code-page word pairs. The length is in bytes, so 8
  // means at least two pairs.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&languages), &length));
  ASSERT_GE(length, 8u);
  EXPECT_EQ(languages[0], 0x0804);
  EXPECT_EQ(languages[1], 1200);
  EXPECT_EQ(languages[2], 0x0409);
}

// A program of this code page (936) reading the names through the ANSI functions gets them as GBK bytes.
TEST(VersionInfo, ReadsAsGbkThroughTheAnsiFunctions) {
  const std::string path = ProgramUnderTest();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<uint8_t> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));
  char* value = nullptr;
  UINT length = 0;
  // Through the ANSI query the stored UTF-16 text comes back converted to the process's ANSI code
  // page.
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\080404b0\\ProductName", reinterpret_cast<void**>(&value),
                             &length));
  // 图标提取器 in GBK.
  EXPECT_EQ(std::string(value), "ZartivICO\xCD\xBC\xB1\xEA\xCC\xE1\xC8\xA1\xC6\xF7");
}

}  // namespace
