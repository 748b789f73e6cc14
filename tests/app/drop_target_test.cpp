// The drop object in this process, driven through IDropTarget with a data object of the test's own.
#include "drop_target.h"

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "main_window.h"
#include "win_test_support.h"

namespace {

// The three real drop effects together, so the rule under test is free to pick any of them; effect
// variables are reset to this before each call because the IDropTarget methods overwrite them.
constexpr DWORD kAllEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

// One delivery as the sink received it, with the text turned to ANSI so tests compare it against
// plain std::string values.
struct Raised {
  Identity from;
  Event event;
  std::string text;
};

// Keeps every event and every destruction notice in arrival order, so tests can count them and
// inspect them afterwards.
class RecordingSink final : public EventSink {
 public:
  void DeliverEvent(Identity from, Event event, const wchar_t* text) override {
    // A null text is stored as the marker "(null)" instead of being passed to AnsiOf, so a
    // delivery without text stays distinct from one with empty text.
    raised.push_back({from, event, text ? AnsiOf(text) : "(null)"});
  }
  void NoteDestroyed(Identity who) override { destroyed.push_back(who); }
  std::vector<Raised> raised;
  std::vector<Identity> destroyed;
};

class DropTargetTest : public ::testing::Test {
 protected:
  // OLE is initialized on this thread before any target is created or registered, and the window
  // classes are registered before Create uses them; a plain Static window is the parent of every
  // target's child window.
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    ASSERT_TRUE(RegisterWindowClasses(GetModuleHandleA(nullptr)));
    parent_ = CreateWindowExA(0, "Static", "parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(parent_);
  }
  void TearDown() override {
    // A test may already have destroyed the parent, so it is destroyed only if it still exists;
    // OleUninitialize pairs with the OleInitialize in SetUp.
    if (IsWindow(parent_)) DestroyWindow(parent_);
    OleUninitialize();
  }

  // The fixture holds the reference each object starts with, as the form does.
  DropTarget* Make() {
    // Identity {1, 4} is what the drop tests read back as from.window and from.object, and sink_
    // receives every event and destruction notice.
    DropTarget* target = DropTarget::Create(GetModuleHandleA(nullptr), 0, parent_, {0, 104, 40, 32}, {1, 4}, sink_);
    // The raw pointer is stored straight into the ComPtr's slot, so held_ takes over the creation
    // reference; the QueryInterface and lifetime tests count on exactly that one reference being
    // held.
    if (target) *held_.emplace_back().Put() = target;
    return target;
  }

  // DragEnter then Drop with the same keys and offered effects; the effect Drop leaves behind.
  static HRESULT EnterAndDrop(DropTarget& target, IDataObject& data, DWORD keys, DWORD& effect) {
    // DragEnter works on its own copy, so Drop is still offered the caller's effects and not
    // DragEnter's verdict; DragEnter's return value is ignored.
    DWORD entered = effect;
    target.DragEnter(&data, keys, {10, 10}, &entered);
    return target.Drop(&data, keys, {10, 10}, &effect);
  }

  HWND parent_ = nullptr;
  RecordingSink sink_;
  // Declared after sink_, so it is destroyed first and the targets are released while the sink
  // they report to still exists.
  std::vector<ComPtr<DropTarget>> held_;
};

// One target is reused for every case, so the DragLeave at the end of a case also keeps that
// case's verdict from reaching the next one.
TEST_F(DropTargetTest, AcceptsFileListsOnly) {
  struct Case {
    const char* what;
    bool files, text, url, html;
    bool accepted;
  };
  const Case cases[] = {
      {"file list", true, false, false, false, true},
      {"file list with text", true, true, false, false, true},
      {"file list with everything", true, true, true, true, true},
      {"text", false, true, false, false, false},
      {"URL", false, false, true, false, false},
      {"HTML", false, false, false, true, false},
      {"text, URL and HTML", false, true, true, true, false},
      {"nothing", false, false, false, false, false},
  };
  DropTarget* target = Make();
  ASSERT_TRUE(target);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDataObject data;
    if (c.files) data.Offer(CF_HDROP, FileListBlock({"C:\\a.dll"}));
    if (c.text) data.Offer(CF_TEXT, TextBlock("C:\\a.dll"));
    if (c.url) data.Offer(UrlFormat(), TextBlock("http://host.example/"));
    if (c.html) data.Offer(HtmlFormat(), TextBlock("Version:0.9"));
    DWORD effect = kAllEffects;
    EXPECT_EQ(target->DragEnter(&data, 0, {5, 5}, &effect), S_OK);
    // An accepted list with no keys held and every effect offered gets COPY, the first effect the
    // rule tries.
    EXPECT_EQ(effect, c.accepted ? DROPEFFECT_COPY : DROPEFFECT_NONE);
    // DragOver keeps the verdict of DragEnter.
    effect = DROPEFFECT_MOVE;
    EXPECT_EQ(target->DragOver(0, {6, 6}, &effect), S_OK);
    EXPECT_EQ(effect, c.accepted ? DROPEFFECT_MOVE : DROPEFFECT_NONE);
    EXPECT_EQ(target->DragLeave(), S_OK);
    effect = kAllEffects;
    target->DragOver(0, {6, 6}, &effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE) << "DragLeave clears the verdict";
  }
  // Entering, hovering and leaving only report effects back; none of them delivers an event.
  EXPECT_TRUE(sink_.raised.empty()) << "only a drop raises an event";
}

// ChooseDropEffect is checked on its own: with no keys it picks copy, then move, then link,
// whichever is offered first; Ctrl allows only copy, Shift only move, and Ctrl+Shift nothing.
// Other key bits are ignored, so Ctrl with move and link offered yields NONE.
TEST(DropEffectRule, KeysAndOfferedEffects) {
  struct Case {
    const char* what;
    bool accepted;
    DWORD keys;
    DWORD offered;
    DWORD effect;
  };
  const DWORD ctrlShift = MK_CONTROL | MK_SHIFT;
  const Case cases[] = {
      {"refused data", false, 0, kAllEffects, DROPEFFECT_NONE},
      {"no keys: copy first", true, 0, kAllEffects, DROPEFFECT_COPY},
      {"no keys, move and link offered", true, 0, DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_MOVE},
      {"no keys, move only", true, 0, DROPEFFECT_MOVE, DROPEFFECT_MOVE},
      {"no keys, link only", true, 0, DROPEFFECT_LINK, DROPEFFECT_LINK},
      {"no keys, nothing offered", true, 0, DROPEFFECT_NONE, DROPEFFECT_NONE},
      {"Ctrl: copy", true, MK_CONTROL, kAllEffects, DROPEFFECT_COPY},
      {"Ctrl without copy offered", true, MK_CONTROL, DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_NONE},
      {"Shift: move", true, MK_SHIFT, kAllEffects, DROPEFFECT_MOVE},
      {"Shift without move offered", true, MK_SHIFT, DROPEFFECT_COPY | DROPEFFECT_LINK, DROPEFFECT_NONE},
      {"Ctrl+Shift never links", true, ctrlShift, kAllEffects, DROPEFFECT_NONE},
      {"Ctrl+Shift, link only", true, ctrlShift, DROPEFFECT_LINK, DROPEFFECT_NONE},
      {"mouse buttons and Alt do not count", true, MK_LBUTTON | MK_RBUTTON | MK_ALT, DROPEFFECT_LINK,
       DROPEFFECT_LINK},
      {"Ctrl with the left button", true, MK_CONTROL | MK_LBUTTON, kAllEffects, DROPEFFECT_COPY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ChooseDropEffect(c.accepted, c.keys, c.offered), c.effect);
  }
}

// The keys are read again on every DragOver: a Ctrl+Shift refusal at entry does not refuse the
// data itself, so later hovers with a single key get COPY or MOVE.
TEST_F(DropTargetTest, KeysChangedDuringTheDragFollowTheRule) {
  DropTarget* target = Make();
  ASSERT_TRUE(target);
  TestDataObject data;
  data.Offer(CF_HDROP, FileListBlock({"C:\\a.dll"}));
  DWORD effect = kAllEffects;
  target->DragEnter(&data, MK_CONTROL | MK_SHIFT, {1, 1}, &effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  effect = kAllEffects;
  target->DragOver(MK_CONTROL, {2, 2}, &effect);
  EXPECT_EQ(effect, DROPEFFECT_COPY) << "Shift let go";
  effect = kAllEffects;
  target->DragOver(MK_SHIFT, {2, 2}, &effect);
  EXPECT_EQ(effect, DROPEFFECT_MOVE) << "Ctrl let go";
  target->DragLeave();
}

TEST_F(DropTargetTest, DropRaisesOneEventWithTheNamesAsOneText) {
  // 300 letters plus the drive and the extension make a name well over MAX_PATH, so the case shows
  // the name arrives whole.
  const std::string longName = "C:\\" + std::string(300, 'n') + ".dll";
  struct Case {
    const char* what;
    std::vector<std::string> names;
    bool wide;
    std::string text;
  };
  const Case cases[] = {
      {"one name, bare", {"C:\\Tools\\a.dll"}, false, "C:\\Tools\\a.dll"},
      {"one name from a UTF-16 list", {"C:\\Tools\\a.dll"}, true, "C:\\Tools\\a.dll"},
      {"several, each followed by CR LF", {"C:\\a.dll", "C:\\b.exe", "C:\\dir"}, false,
       "C:\\a.dll\r\nC:\\b.exe\r\nC:\\dir\r\n"},
      {"no names: the empty text", {}, false, ""},
      {"no names in a UTF-16 list", {}, true, ""},
      {"a name longer than 260 characters", {longName}, false, longName},
  };
  DropTarget* target = Make();
  ASSERT_TRUE(target);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sink_.raised.clear();
    TestDataObject data;
    data.Offer(CF_HDROP, FileListBlock(c.names, c.wide));
    // Text is offered too, so a match shows that the event text comes from the file list alone.
    data.Offer(CF_TEXT, TextBlock("not this"));
    DWORD effect = kAllEffects;
    // Drop reports E_FAIL even though it delivered the names and left COPY as the effect.
    EXPECT_EQ(EnterAndDrop(*target, data, 0, effect), E_FAIL) << "every drop is reported as failed";
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    ASSERT_EQ(sink_.raised.size(), 1u);
    EXPECT_EQ(sink_.raised[0].event, kFilesDropped);
    EXPECT_EQ(sink_.raised[0].from.window, 1u);
    EXPECT_EQ(sink_.raised[0].from.object, 4u);
    EXPECT_EQ(sink_.raised[0].text, c.text);
  }
}

// When the rule yields no effect, Drop leaves NONE, raises nothing and, as data.fetched shows,
// never reads the data object.
TEST_F(DropTargetTest, DropWithoutAnEffectRaisesNothingAndStillFails) {
  struct Case {
    const char* what;
    bool offerFiles;
    DWORD keys;
    DWORD offered;
  };
  const Case cases[] = {
      {"text only", false, 0, kAllEffects},
      {"Ctrl+Shift held", true, MK_CONTROL | MK_SHIFT, kAllEffects},
      {"Ctrl held, copy not offered", true, MK_CONTROL, DROPEFFECT_MOVE},
  };
  DropTarget* target = Make();
  ASSERT_TRUE(target);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDataObject data;
    if (c.offerFiles) data.Offer(CF_HDROP, FileListBlock({"C:\\a.dll"}));
    data.Offer(CF_TEXT, TextBlock("C:\\a.dll"));
    DWORD effect = c.offered;
    EXPECT_EQ(EnterAndDrop(*target, data, c.keys, effect), E_FAIL);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_EQ(data.fetched, 0);
  }
  EXPECT_TRUE(sink_.raised.empty());
}

TEST_F(DropTargetTest, ListThatRunsPastItsBlockIsNotRead) {
  std::vector<uint8_t> block = FileListBlock({"C:\\a.dll"});
  block.resize(block.size() - 2);  // no terminating empty name
  std::vector<uint8_t> outside = FileListBlock({"C:\\a.dll"});
  outside[0] = 0xF0;  // the list would start past the end
  DropTarget* target = Make();
  ASSERT_TRUE(target);
  // Both blocks are offered as CF_HDROP, yet Drop must read neither list: it fails, and the sink
  // hears nothing of either.
  for (const auto& bytes : {block, outside}) {
    TestDataObject data;
    data.Offer(CF_HDROP, bytes);
    DWORD effect = kAllEffects;
    EXPECT_EQ(EnterAndDrop(*target, data, 0, effect), E_FAIL);
  }
  EXPECT_TRUE(sink_.raised.empty());
}

TEST_F(DropTargetTest, RegistersOnceAndRevokesWhenItsWindowGoes) {
  DropTarget* target = Make();
  ASSERT_TRUE(target);
  HWND child = target->ChildWindow();
  EXPECT_EQ(GetParent(child), parent_);
  EXPECT_FALSE(IsWindowVisible(child));

  // A null window is refused, a first registration of parent_ succeeds, and a repeat of it is
  // refused.
  EXPECT_FALSE(target->RegisterWindow(nullptr)) << "a null handle records nothing";
  EXPECT_TRUE(target->RegisterWindow(parent_));
  EXPECT_FALSE(target->RegisterWindow(parent_));
  RecordingSink otherSink;
  DropTarget* second = DropTarget::Create(GetModuleHandleA(nullptr), 0, parent_, {0, 0, 1, 1}, {1, 9}, otherSink);
  ASSERT_TRUE(second);
  *held_.emplace_back().Put() = second;
  EXPECT_FALSE(second->RegisterWindow(parent_)) << "the window is taken: the first registration stays";
  // The second target is told of its window's destruction through its own sink, once, while held_
  // still keeps the object itself alive.
  DestroyWindow(second->ChildWindow());
  EXPECT_EQ(otherSink.destroyed.size(), 1u);

  // Destroying the registered target's child both notifies sink_ and revokes the registration,
  // which is why a fresh target can then register the same parent.
  DestroyWindow(child);
  ASSERT_EQ(sink_.destroyed.size(), 1u);
  EXPECT_EQ(sink_.destroyed[0].object, 4u);
  // Revoked: the parent can be registered anew.
  DropTarget* third = Make();
  ASSERT_TRUE(third);
  EXPECT_TRUE(third->RegisterWindow(parent_));
}

TEST_F(DropTargetTest, QueryInterfaceGivesOnlyItsOwnInterfaces) {
  DropTarget* target = Make();
  ASSERT_TRUE(target);
  // The out pointer starts non-null so the test can see a refused query clear it.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(target->QueryInterface(IID_IDataObject, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(target->QueryInterface(IID_IDropTarget, nullptr), E_POINTER);
  ASSERT_EQ(target->QueryInterface(IID_IDropTarget, &object), S_OK);
  EXPECT_EQ(object, static_cast<IDropTarget*>(target));
  // The successful query added a reference, so releasing it leaves only the one held_ owns.
  EXPECT_EQ(target->Release(), 1u);
}

TEST_F(DropTargetTest, LivesUntilItsLastReferenceWhateverItsWindowDoes) {
  DropTarget* target = Make();
  ASSERT_TRUE(target);
  // The second reference keeps the object alive after its window is destroyed.
  EXPECT_EQ(target->AddRef(), 2u);
  DestroyWindow(target->ChildWindow());
  ASSERT_EQ(sink_.destroyed.size(), 1u);
  EXPECT_EQ(target->ChildWindow(), nullptr) << "its window is gone, the object is not";
  EXPECT_EQ(target->Release(), 1u);

  RecordingSink otherSink;
  // This target is not put in held_, so its creation reference is the only one there is.
  DropTarget* released = DropTarget::Create(GetModuleHandleA(nullptr), 0, parent_, {0, 0, 1, 1}, {1, 9}, otherSink);
  ASSERT_TRUE(released);
  HWND window = released->ChildWindow();
  EXPECT_EQ(released->Release(), 0u) << "the last reference frees it";
  EXPECT_FALSE(IsWindow(window)) << "and its window with it";
  // The window goes down with the object on the last Release, and that destruction sends no notice
  // to the sink.
  EXPECT_TRUE(otherSink.destroyed.empty()) << "the one who let go is not told";
}

}  // namespace
