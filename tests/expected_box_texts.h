// The texts of the program's message boxes as a user should read them, written down here on their own as the
// GBK bytes of Python's codec ('提取成功'.encode('gbk')), so that a changed text in the program fails the tests.
// The escapes read the same whatever execution character set includes them. Tests include this header, never
// the program's own box_texts.h (they hold the same names, so the two cannot meet in one file).
#pragma once

// "信息："
constexpr char kInfoBoxCaption[] = "\xD0\xC5\xCF\xA2\xA3\xBA";
// "提取成功"
constexpr char kExtractSucceeded[] = "\xCC\xE1\xC8\xA1\xB3\xC9\xB9\xA6";
// "提取失败：未找到可提取的图标"
constexpr char kExtractFoundNothing[] = "\xCC\xE1\xC8\xA1\xCA\xA7\xB0\xDC\xA3\xBA\xCE\xB4\xD5\xD2\xB5\xBD\xBF\xC9\xCC\xE1\xC8\xA1\xB5\xC4\xCD\xBC\xB1\xEA";
// "提取失败：无法写入图标文件"
constexpr char kExtractWriteFailed[] = "\xCC\xE1\xC8\xA1\xCA\xA7\xB0\xDC\xA3\xBA\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB\xCD\xBC\xB1\xEA\xCE\xC4\xBC\xFE";
// "提取失败：部分图标无法读取"
constexpr char kExtractSomeUnreadable[] = "\xCC\xE1\xC8\xA1\xCA\xA7\xB0\xDC\xA3\xBA\xB2\xBF\xB7\xD6\xCD\xBC\xB1\xEA\xCE\xDE\xB7\xA8\xB6\xC1\xC8\xA1";
// "删除成功"
constexpr char kDeleteSucceeded[] = "\xC9\xBE\xB3\xFD\xB3\xC9\xB9\xA6";
// "删除失败：部分图标文件无法删除"
constexpr char kDeleteSomeStayed[] = "\xC9\xBE\xB3\xFD\xCA\xA7\xB0\xDC\xA3\xBA\xB2\xBF\xB7\xD6\xCD\xBC\xB1\xEA\xCE\xC4\xBC\xFE\xCE\xDE\xB7\xA8\xC9\xBE\xB3\xFD";
// "错误"
constexpr char kFatalBoxCaption[] = "\xB4\xED\xCE\xF3";
