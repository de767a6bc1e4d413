// A second program for the shared-table tests: opens a table shared and
// appends, edits, seeks and walks it while other copies of itself do the same.
//   dbf_shared_writer <folder> <table> <name prefix> <rows> <seed>
// Exits 0 when every row was written; otherwise prints the error and exits 1.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "base/DateTime.h"
#include "platform/dbase/DbfTable.h"

using namespace mivo;
using namespace mivo::platform;

namespace {

template <class F>
void Retry(F&& f) {
  for (int attempt = 0;; ++attempt) {
    try {
      f();
      return;
    } catch (const EDbfLocked&) {
      if (attempt > 200) throw;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s folder table prefix rows seed\n", argv[0]);
    return 2;
  }
  // The header dates follow the test's clock, as its parent's do.
  SetTestClock(ParseTestClock(std::getenv("MIVO_TEST_NOW")));
  const std::string folder = argv[1], name = argv[2], prefix = argv[3];
  const int rows = std::atoi(argv[4]);
  std::mt19937 rng(static_cast<unsigned>(std::atoi(argv[5])));
  try {
    TDbfTable t;
    t.SetLockAttempts(400, 2);
    TDbfOpenOptions o;
    o.Mode = domShared;
    Retry([&] { t.Open(folder, name, o); });
    for (int i = 0; i < rows; ++i) {
      const std::string id = prefix + std::to_string(i);
      Retry([&] {
        t.Append();
        t.FieldByName("NAME").SetAsString(id);
        t.FieldByName("NUM").SetAsInteger(static_cast<int>(rng() % 2000) - 1000);
        t.FieldByName("DT").SetAsDateTime(EncodeDate(2001, 1, 1) + static_cast<int>(rng() % 3000));
        t.Post();
      });
      if (i % 3 == 2) {
        // Edit a row of either writer: its keys move in every tag.
        Retry([&] {
          std::uint32_t n = t.RecordCount();
          if (!t.Go(1 + static_cast<std::uint32_t>(rng() % n))) return;
          if (!t.LockRecord()) throw EDbfLocked("busy");
          t.Edit();
          t.FieldByName("NUM").SetAsInteger(static_cast<int>(rng() % 2000) - 1000);
          t.FieldByName("DT").SetAsDateTime(EncodeDate(2001, 1, 1) + static_cast<int>(rng() % 3000));
          t.Post();
          t.UnlockRecord();
        });
      }
      if (i % 5 == 4) {
        Retry([&] {
          t.SetTag(i % 2 ? "NAME" : "NUM");
          t.First();
          for (int k = 0; k < 20 && !t.Eof(); ++k) t.Next();
          t.SetTag("NAME");
          if (!t.Seek(id)) throw EDbfError("own row " + id + " not found by seek");
          t.SetTag("");
        });
      }
    }
    t.Close();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", prefix.c_str(), e.what());
    return 1;
  }
  return 0;
}
