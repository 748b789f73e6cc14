// Files dragged from another process and dropped on the window: what the edit box and 提取 make of them.
#include "program_fixture.h"
#include "test_paths.h"

namespace {

using FileDropTest = ProgramTest;

// One step of a single session: the payload dragged onto the edit box, whether the drop must be
// accepted (a non-none effect), and what the box and the 提取 button show afterwards.
struct DropCase {
  const char* what;
  DragPayload payload;
  bool accepted;
  std::string editText;  // what the edit box holds afterwards
  bool extractEnabled;
};

TEST_F(FileDropTest, DroppedFileListsFillTheEditBoxAndEnableExtracting) {
  const std::string dll = Fixture("groups.dll");
  const std::string exe = Fixture("groups.exe");
  const std::string icl = Fixture("groups.icl");
  // 3 + 150 + 1 + 150 + 9 characters make a path of 313 characters, past MAX_PATH's 260, so its
  // case checks that nothing cuts the name short.
  const std::string longPath = "C:\\" + std::string(150, 'a') + "\\" + std::string(150, 'b') + "\\long.dll";
  // Only CF_TEXT is offered, and it holds a real file's path, so a refusal shows that names come
  // only from a file list and never from text.
  DragPayload textOnly;
  textOnly.offerFiles = false;
  textOnly.offerText = true;
  textOnly.text = dll;
  // Both formats are offered; the expected box text is the file, not "some text".
  DragPayload filesAndText;
  filesAndText.files = {exe};
  filesAndText.offerText = true;
  filesAndText.text = "some text";

  // One user session, in this order: what one drop leaves is where the next one starts.
  const DropCase cases[] = {
      {"text alone is refused", textOnly, false, "", false},
      {"a list without names empties the box and still enables", DragPayload{}, true, "", true},
      {"one file gives its bare path", DragPayload{true, {dll}, false, "", {}}, true, dll, true},
      {"the same file again", DragPayload{true, {dll}, false, "", {}}, true, dll, true},
      {"several files, each followed by CR LF", DragPayload{true, {dll, exe, icl}, false, "", {}}, true,
       dll + "\r\n" + exe + "\r\n" + icl + "\r\n", true},
      {"files offered with text count as files", filesAndText, true, exe, true},
      {"a folder is delivered like a file", DragPayload{true, {scratch_.path()}, false, "", {}}, true, scratch_.path(), true},
      {"a path longer than MAX_PATH arrives whole", DragPayload{true, {longPath}, false, "", {}}, true, longPath, true},
  };
  // A failed ASSERT ends the loop, since every later case starts from the state the earlier ones
  // left.
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.what);
    const DragOutcome outcome = Drop(c.payload);
    ASSERT_TRUE(outcome.started) << "the drag did not start";
    EXPECT_EQ(outcome.Accepted(), c.accepted) << "effect " << outcome.effect;
    if (c.accepted) {
      // An accepted drop must choose copy exactly; a move or link effect would pass Accepted() but
      // fail here.
      EXPECT_EQ(outcome.effect, static_cast<DWORD>(DROPEFFECT_COPY));
    }
    EXPECT_EQ(EditText(), c.editText);
    EXPECT_EQ(IsEnabled(kExtractButtonId), c.extractEnabled);
  }
}

TEST_F(FileDropTest, AfterADropTabVisitsExtractAndTheBoxStillOnlyAllowsCopying) {
  const std::string dll = Fixture("groups.dll");
  // The clipboard is emptied first, so the CF_TEXT read at the end can only find what Ctrl+C
  // copied out of the box.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  // The drop enables 提取, which puts it into the Tab cycle checked below.
  ASSERT_TRUE(DropFiles({dll}).Accepted());
  ASSERT_TRUE(BringToFront(window_));
  ASSERT_TRUE(WaitForFocus(kSourceBoxId));

  // Select the whole path and copy it; then try to delete, overwrite and paste over it.
  PressKey(VK_HOME);
  // Home then Shift+End select the whole path and Ctrl+C copies it; the keys after it try to
  // delete, cut, type and paste, and the read-only box must keep the path unchanged.
  PressKey(VK_END, {VK_SHIFT});
  PressKey('C', {VK_CONTROL});
  PressKey(VK_DELETE);
  PressKey(VK_BACK);
  PressKey('X', {VK_CONTROL});
  PressKey('Z');
  PressKey('V', {VK_CONTROL});

  const int forward[] = {kExtractButtonId, kDeleteButtonId, kSubscribeButtonId, kSourceBoxId};
  for (int id : forward) {
    PressKey(VK_TAB);
    EXPECT_TRUE(WaitForFocus(id)) << "Tab should reach control " << id;
  }
  // Checked only after the Tab loop: keys are handled in order, so by then every editing key above
  // has been handled.
  EXPECT_EQ(EditText(), dll);
  std::string copied;
  ASSERT_TRUE(OpenClipboard(nullptr));
  // With no CF_TEXT on the clipboard, copied stays empty and the check below fails without reading
  // a null handle.
  if (HANDLE clip = GetClipboardData(CF_TEXT)) {
    copied = static_cast<const char*>(GlobalLock(clip));
    GlobalUnlock(clip);
  }
  CloseClipboard();
  EXPECT_EQ(copied, dll) << "the path can be selected and copied";

  // Shift+Tab walks the same four-stop cycle backwards and ends on the edit box again.
  const int backward[] = {kSubscribeButtonId, kDeleteButtonId, kExtractButtonId, kSourceBoxId};
  for (int id : backward) {
    PressKey(VK_TAB, {VK_SHIFT});
    EXPECT_TRUE(WaitForFocus(id)) << "Shift+Tab should reach control " << id;
  }
}

}  // namespace
