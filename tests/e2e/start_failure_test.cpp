// A program whose window cannot be built stops with its error box and exit code -1.
#include "program_fixture.h"
#include "test_paths.h"

namespace {

// Nothing in a healthy system makes window creation fail on demand. A system-wide CBT hook can: it refuses
// windows of one class, in the program's process only (it reads the class from that process's environment).
class RefusedWindowHook {
 public:
  RefusedWindowHook() {
    module_ = LoadLibraryA(WindowsPath(ZARTIV_HOOK_PATH).c_str());
    auto proc = module_ ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(module_, "RefuseWindowHook"))) : nullptr;
    if (proc) hook_ = SetWindowsHookExA(WH_CBT, proc, module_, 0);
  }
  ~RefusedWindowHook() {
    if (hook_) UnhookWindowsHookEx(hook_);
    if (module_) FreeLibrary(module_);
  }
  RefusedWindowHook(const RefusedWindowHook&) = delete;
  RefusedWindowHook& operator=(const RefusedWindowHook&) = delete;
  bool installed() const { return hook_ != nullptr; }

 private:
  HMODULE module_ = nullptr;
  HHOOK hook_ = nullptr;
};

class StartFailureTest : public testing::TestWithParam<const char*> {};

TEST_P(StartFailureTest, ShowsTheErrorBoxAndExitsWithMinusOne) {
  ScratchDir scratch;
  RefusedWindowHook hook;
  ASSERT_TRUE(hook.installed());
  RunningProgram program(scratch.path());
  ASSERT_TRUE(program.Start({std::string("ZARTIV_REFUSE_WINDOW_CLASS=") + GetParam()}));

  HWND box = WaitForMessageBox(program.processId(), kFatalBoxCaption, 20000);
  ASSERT_NE(box, nullptr) << "no error box";
  EXPECT_EQ(MessageBoxText(box), "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n");
  EXPECT_EQ(FindTopLevelWindow(program.processId(), kMainWindowClass), nullptr) << "no window may be shown";
  ASSERT_TRUE(ClickOk(box));
  EXPECT_EQ(program.WaitForExit(), 0xFFFFFFFFu);
}

// The main window itself, and one of its controls.
INSTANTIATE_TEST_SUITE_P(RefusedWindow, StartFailureTest, testing::Values(kMainWindowClass, "Edit"),
                         [](const testing::TestParamInfo<const char*>& refused) {
                           return std::string(refused.param) == "Edit" ? "EditBox" : "MainWindow";
                         });

}  // namespace
