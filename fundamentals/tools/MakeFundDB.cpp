// Builds the seed fundamentals database from its schema: MakeFundDB <schema.sql> <FundDB.db3>.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: MakeFundDB <schema.sql> <FundDB.db3>\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::filesystem::path target(argv[2]);
  std::filesystem::path temp = target;
  temp += ".tmp";
  std::error_code ec;
  std::filesystem::create_directories(target.parent_path(), ec);
  std::filesystem::remove(temp, ec);
  sqlite3* db = nullptr;
  if (sqlite3_open(temp.c_str(), &db) != SQLITE_OK) {
    std::fprintf(stderr, "cannot create %s\n", temp.c_str());
    return 1;
  }
  char* err = nullptr;
  std::string script = "BEGIN;" + text.str() + ";COMMIT;";
  int rc = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::fprintf(stderr, "schema failed: %s\n", err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
    return 1;
  }
  sqlite3_close(db);
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::fprintf(stderr, "cannot write %s\n", target.c_str());
    return 1;
  }
  return 0;
}
