// Hostile input for the document loader, built with AddressSanitizer: every
// prefix of a valid document and thousands of mutated copies must either load
// or report the error, never crash, and never allocate what a length field
// claims without the data to back it.
#include <gtest/gtest.h>

#include <random>

#include "core/ObjectFilers.h"
#include "tests/support/DialogRecorder.h"

// Any single allocation above this is a fault of the loader here.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=64:allocator_may_return_null=0"; }

namespace mivo {
namespace {

const std::string kErrorStart = "An Error occured while loading data. The Error Message is: ";

std::string SampleDocument() {
  TObjectFiler f;
  f.SetFileType("FuzzSample");
  f.SetVersion(1.5);
  for (int i = 0; i < 3; ++i) {
    TObjectFilerObject* o = f.GetObject("Object" + std::to_string(i));
    o->WriteBoolean("Flag", i % 2 == 0);
    o->WriteFloat("Price", 12.25 * i);
    o->WriteInteger("Small", -5 * i);
    o->WriteInteger("Medium", 3000 * i);
    o->WriteInteger("Large", -100000 * i);
    o->WriteInt64("Huge", (1LL << 40) * (i + 1));
    o->WriteString("Text", "caf\xC3\xA9 " + std::to_string(i));
    o->WriteString("Long", std::string(300, static_cast<char>('a' + i)));
    TFilerFont font;
    font.Name = "Arial";
    font.Style.Include(fsBold);
    font.Style.Include(fsUnderline);
    font.Color = clBtnFace;
    o->WriteFont("Font", font);
    TMemoryStream raw(std::string("\x01\x00\x05\x06\x0C\x13", 6));
    o->WriteStream("Raw", &raw);
    TObjectFilerObject* child = o->GetObject("");
    child->WriteString("", "x");
    child->GetObject("Grandchild")->WriteInteger("Depth", 2);
  }
  return f.SaveToBytes();
}

// Loads the bytes; answers whether an error was reported. Whatever loads must
// also save and load again unchanged.
bool LoadAndCheck(const std::string& doc) {
  test::DialogRecorder dialogs;
  TObjectFiler f;
  f.LoadFromBytes(doc);
  EXPECT_LE(dialogs.shown.size(), 1u);
  bool reported = false;
  if (!dialogs.shown.empty()) {
    reported = true;
    EXPECT_EQ(dialogs.shown[0].text.rfind(kErrorStart, 0), 0u) << dialogs.shown[0].text;
    dialogs.shown.clear();
  }
  const std::string saved = f.SaveToBytes();
  TObjectFiler g;
  g.LoadFromBytes(saved);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(g.SaveToBytes(), saved);
  return reported;
}

TEST(ObjectFilerFuzz, EveryPrefixLoadsOrReports) {
  const std::string doc = SampleDocument();
  const std::size_t signature = 16;  // tag, length and "ObjectFiler1.0"
  for (std::size_t n = 0; n < doc.size(); ++n) {
    const bool reported = LoadAndCheck(doc.substr(0, n));
    // Before the signature is complete nothing is loaded, silently; after it
    // every cut is reported.
    EXPECT_EQ(reported, n >= signature) << "prefix of " << n << " bytes";
  }
  EXPECT_FALSE(LoadAndCheck(doc));
}

TEST(ObjectFilerFuzz, MutatedCopiesNeverCrash) {
  const std::string doc = SampleDocument();
  std::mt19937 rng(20240611u);
  const unsigned char interesting[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                       0x08, 0x09, 0x0C, 0x13, 0x7F, 0x80, 0xFF};
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % (n ? n : 1)); };
  int reported = 0;
  const int copies = 4000;
  for (int c = 0; c < copies; ++c) {
    std::string m = doc;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = pick(m.size());
      switch (rng() % 6) {
        case 0: m[at] = static_cast<char>(m[at] ^ (1 << (rng() % 8))); break;
        case 1: m[at] = static_cast<char>(interesting[pick(sizeof interesting)]); break;
        case 2: m.insert(at, 1 + pick(8), static_cast<char>(interesting[pick(sizeof interesting)])); break;
        case 3: m.erase(at, 1 + pick(16)); break;
        case 4: {  // a length field claiming far more than there is
          const char big[5] = {0x0C, '\xFF', '\xFF', '\xFF', 0x7F};
          m.replace(at, std::min<std::size_t>(5, m.size() - at), big, 5);
          break;
        }
        default: {  // a chunk repeated elsewhere
          const std::size_t from = pick(m.size());
          const std::size_t len = 1 + pick(40);
          m.insert(pick(m.size()), m.substr(from, len));
          break;
        }
      }
      if (m.empty()) m = doc.substr(0, 1);
    }
    if (LoadAndCheck(m)) ++reported;
    if (HasFailure()) {
      ADD_FAILURE() << "mutated copy " << c;
      break;
    }
  }
  // Most copies break the document somewhere; make sure the loader saw them.
  EXPECT_GT(reported, copies / 4);
}

}  // namespace
}  // namespace mivo
