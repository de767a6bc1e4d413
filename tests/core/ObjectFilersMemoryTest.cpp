// The memory of loaded trees, built with AddressSanitizer: a loaded tree's
// nodes share one block per document, so changing, cutting, copying and
// freeing a loaded tree in any order must neither touch freed memory nor
// leak, and must give what the same changes give on a tree built by hand.
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "core/ObjectFilers.h"
#include "tests/support/DialogRecorder.h"

namespace mivo {
namespace {

// A document with every kind of value, long texts (kept on the heap) and
// nesting; `objects` top-level objects.
void Fill(TObjectFiler& f, int objects) {
  f.SetFileType("MemoryTest");
  f.SetVersion(2.5);
  for (int i = 0; i < objects; ++i) {
    TObjectFilerObject* o = f.GetObject("Object" + std::to_string(i));
    o->WriteString("Short", "s" + std::to_string(i));
    o->WriteString("Long", std::string(40 + i % 300, static_cast<char>('a' + i % 26)));
    o->WriteInteger("Int", i * 1001);
    o->WriteFloat("Float", i * 0.25);
    o->WriteInt64("Big", (1LL << 40) + i);
    o->WriteBoolean("Flag", i % 2 == 0);
    TFilerFont font;
    font.Name = i % 3 == 0 ? "A font name too long for a short string" : "Arial";
    font.Size = 8 + i % 5;
    o->WriteFont("Font", font);
    TMemoryStream raw(std::string(static_cast<std::size_t>(i % 100), 'r'));
    o->WriteStream("Raw", &raw);
    TObjectFilerObject* child = o->GetObject("Child");
    child->WriteString("Name", "child of " + std::to_string(i) + " with a name longer than fifteen");
    child->GetObject("Grandchild")->WriteInteger("Depth", 2);
  }
}

std::string Document(int objects) {
  TObjectFiler f;
  Fill(f, objects);
  return f.SaveToBytes();
}

using Change = std::function<void(TObjectFiler&)>;

// Changes that reach into loaded nodes: each is applied to a loaded tree and
// to one built by hand, and both must save the same bytes.
const std::vector<std::pair<const char*, Change>>& Changes() {
  static const std::vector<std::pair<const char*, Change>> changes = {
      {"remove objects", [](TObjectFiler& f) {
         f.Objects().Remove(f.Objects().GetItem(3));
         f.Objects().Delete(0);
       }},
      {"delete properties", [](TObjectFiler& f) {
         TObjectFilerObject* o = f.Objects().GetItem(1);
         o->Properties().Delete(1);
         o->Properties().Delete(0);
       }},
      {"clear child lists", [](TObjectFiler& f) {
         for (int i = 0; i < f.Objects().Count(); i += 2) f.Objects().GetItem(i)->Objects().Clear();
       }},
      {"grow loaded lists", [](TObjectFiler& f) {
         TObjectFilerObject* o = f.Objects().GetItem(2);
         for (int i = 0; i < 200; ++i) {
           o->GetObject("Added" + std::to_string(i))->WriteString("Text", std::string(50, 'x'));
           o->WriteInteger("Added" + std::to_string(i), i);
         }
         for (int i = 0; i < 100; ++i) f.GetObject("TopAdded" + std::to_string(i));
       }},
      {"rewrite loaded values", [](TObjectFiler& f) {
         for (int i = 0; i < f.Objects().Count(); ++i) {
           TObjectFilerObject* o = f.Objects().GetItem(i);
           o->WriteString("Short", std::string(100, 'L'));
           o->WriteString("Long", "now short");
           TFilerFont font;
           font.Name = "Another font name, long enough for the heap";
           o->WriteFont("Font", font);
           TMemoryStream raw(std::string(300, 'n'));
           o->WriteStream("Raw", &raw);
           o->ReadStream("Short", nullptr)->SetBytes("made a stream");
           o->ReadFont("Int", TFilerFont());
           o->GetObject("Child")->SetName(std::string(60, 'c'));
         }
       }},
      {"move through assign", [](TObjectFiler& f) {
         auto copy = f.Objects().GetItem(1)->Clone();
         f.Objects().Clear();
         f.Objects().Add(std::move(copy));
       }},
  };
  return changes;
}

TEST(ObjectFilerMemory, LoadedTreesTakeEveryChangeAsBuiltOnes) {
  const std::string bytes = Document(12);
  for (const auto& [what, change] : Changes()) {
    SCOPED_TRACE(what);
    TObjectFiler built;
    Fill(built, 12);
    change(built);
    auto loaded = std::make_unique<TObjectFiler>();
    loaded->LoadFromBytes(bytes);
    change(*loaded);
    EXPECT_EQ(loaded->SaveToBytes(), built.SaveToBytes());
    // Loading again replaces the changed tree and its memory.
    loaded->LoadFromBytes(bytes);
    EXPECT_EQ(loaded->SaveToBytes(), bytes);
    change(*loaded);
    loaded.reset();
  }
}

TEST(ObjectFilerMemory, CopiesOutliveTheLoadedTree) {
  const std::string bytes = Document(20);
  auto loaded = std::make_unique<TObjectFiler>();
  loaded->LoadFromBytes(bytes);
  std::unique_ptr<TObjectFiler> clone = loaded->Clone();
  TObjectFiler assigned;
  assigned.Assign(*loaded);
  std::unique_ptr<TObjectFilerObject> one = loaded->Objects().GetItem(5)->Clone();
  loaded.reset();
  EXPECT_EQ(clone->SaveToBytes(), bytes);
  EXPECT_EQ(assigned.SaveToBytes(), bytes);
  EXPECT_EQ(one->ReadString("Short", ""), "s5");
  EXPECT_EQ(one->ReadFont("Font", TFilerFont()).Size, 8);
}

TEST(ObjectFilerMemory, ACutLoadKeepsSoundObjects) {
  const std::string bytes = Document(30);
  test::DialogRecorder dialogs;
  for (std::size_t cut : {bytes.size() / 3, bytes.size() / 2, bytes.size() - 1}) {
    auto f = std::make_unique<TObjectFiler>();
    f->LoadFromBytes(std::string_view(bytes).substr(0, cut));
    ASSERT_EQ(dialogs.shown.size(), 1u) << cut;
    dialogs.shown.clear();
    ASSERT_GT(f->Objects().Count(), 0) << cut;
    for (int i = 0; i < f->Objects().Count(); ++i)
      EXPECT_EQ(f->Objects().GetItem(i)->Name(), "Object" + std::to_string(i));
    Changes()[3].second(*f);
    f.reset();
  }
}

// Large enough for many blocks, loaded and freed on several threads at once
// and freed on another thread than the one that loaded it.
TEST(ObjectFilerMemory, ThreadsLoadAndFreeOnTheirOwn) {
  const std::string bytes = Document(3000);
  ASSERT_GT(bytes.size(), 1'000'000u);
  std::vector<std::unique_ptr<TObjectFiler>> handed(4);
  std::vector<std::thread> threads;
  std::vector<int> good(handed.size(), 0);
  for (std::size_t t = 0; t < handed.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round) {
        auto f = std::make_unique<TObjectFiler>();
        f->LoadFromBytes(bytes);
        if (f->SaveToBytes() == bytes) ++good[t];
        handed[t] = std::move(f);  // the last one is freed by the main thread
      }
    });
  }
  for (auto& th : threads) th.join();
  for (std::size_t t = 0; t < handed.size(); ++t) {
    EXPECT_EQ(good[t], 3) << t;
    ASSERT_TRUE(handed[t]);
    EXPECT_EQ(handed[t]->Objects().Count(), 3000);
    handed[t].reset();
  }
}

}  // namespace
}  // namespace mivo
