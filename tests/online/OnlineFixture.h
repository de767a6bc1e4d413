#pragma once
// The online tests' stand-ins for the program around the workers: a main
// database whose server list names the loopback server as the demand
// server and which records the cross rates it is given, a symbols database
// that keeps class codes, update dates and countries in memory, and a
// program folder of its own.
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <string>
#include <vector>

#include "base/MainThreadDispatcher.h"
#include "core/ComUtils.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsClassificationTypes.h"
#include "database/SymbolsDatabaseUnit.h"
#include "online/MivoThread.h"
#include "settings/MIVOKelvarnSettings.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {

inline std::string Deflate(const std::string& text) {
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
            static_cast<uLong>(text.size()), Z_BEST_SPEED);
  out.resize(size);
  return out;
}

struct TCrossRateRow {
  std::string Base, Cross;
  TDateTime Date;
  double Rate;
};

class TTestMainDatabase : public TMainDatabase {
public:
  bool LoadServers(TServerList& list) override {
    list.Clear();
    for (const auto& [description, address] : Servers) {
      auto s = std::make_unique<TServer>();
      s->Description = description;
      s->Address = address;
      list.Add(std::move(s));
    }
    return true;
  }
  void SetCrossRate(const std::string& base, const std::string& cross, TDateTime date, double value) override {
    EXPECT_TRUE(TMainThreadDispatcher::Instance().IsMainThread());
    CrossRates.push_back({base, cross, date, value});
  }
  std::vector<std::pair<std::string, std::string>> Servers;
  std::vector<TCrossRateRow> CrossRates;
};

class TTestSymbolsDatabase : public TSymbolsDatabase {
public:
  void SaveClassCodes(TDownloadedClassificationList& list) override {
    EXPECT_TRUE(TMainThreadDispatcher::Instance().IsMainThread());
    ++SaveClassCodesCalls;
    ClassCodes.clear();
    for (int i = 0; i < list.Count(); ++i) ClassCodes.push_back(*list.GetItem(i));
  }
  TDateTime GetUpdateStamp(const std::string& name) override { return Stamps.count(name) ? Stamps[name] : 0; }
  void SetUpdateStamp(const std::string& name, TDateTime date) override { Stamps[name] = date; }
  void AddCountry(std::int32_t id, const std::string& code, const std::string& description) override {
    AddedCountries.push_back(std::to_string(id) + ";" + code + ";" + description);
  }
  void LoadCountries(TCountryList& list) override {
    auto c = std::make_unique<TCountry>();
    c->Code = "AU";
    c->Description = "Australia";
    list.Add(std::move(c));
  }
  bool LoadBondRates(TBondRateListList&) override { return true; }

  int SaveClassCodesCalls = 0;
  std::vector<TDownloadedClassification> ClassCodes;
  std::map<std::string, TDateTime> Stamps;
  std::vector<std::string> AddedCountries;
};

class OnlineFixture : public ::testing::Test {
protected:
  void SetUp() override {
    SetMainProgramFolder(dir.Path());
    TMainDatabase::FreeSingletons();
    TSymbolsDatabase::FreeSingletons();
    oldMain_ = MainDatabase;
    oldSymbols_ = SymbolsDatabase;
    // The services receive the login: over https, trusting the server's own certificate.
    server.Trust();
    mainDb.Servers = {{"MIVO Primary Server", "127.0.0.1:1"}, {"MIVO Demand Server", server.HostPort()}};
    MainDatabase = &mainDb;
    SymbolsDatabase = &symbolsDb;
    oldTimeout_ = TMivoThread::DefaultReadTimeoutMs;
    // Workers that read the login ask for it when it is missing.
    KelvarnSettings()->SetLoginID("acct");
    KelvarnSettings()->SetLoginPassword("pw");
  }
  void TearDown() override {
    TMivoThread::DefaultReadTimeoutMs = oldTimeout_;
    TMainThreadDispatcher::Instance().ProcessPending();
    TMainDatabase::FreeSingletons();
    TSymbolsDatabase::FreeSingletons();
    MainDatabase = oldMain_;
    SymbolsDatabase = oldSymbols_;
    SetMainProgramFolder({});
    platform::SetTrustedCertificates({});
  }

  // A reply of error code 0 with a zlib body.
  static THttpTestReply Zipped(const std::string& xml) {
    THttpTestReply r;
    r.Headers = {{"ErrorCode", "0"}};
    r.Body = Deflate(xml);
    return r;
  }
  static THttpTestReply Plain(const std::string& body, std::vector<std::pair<std::string, std::string>> headers) {
    THttpTestReply r;
    r.Headers = std::move(headers);
    r.Body = body;
    return r;
  }

  TempDir dir;
  HttpTestServer server{true};
  TTestMainDatabase mainDb;
  TTestSymbolsDatabase symbolsDb;

private:
  TMainDatabase* oldMain_ = nullptr;
  TSymbolsDatabase* oldSymbols_ = nullptr;
  long oldTimeout_ = 0;
};

// What a completion handler saw.
struct TOutcome {
  bool Ran = false;
  bool Failed = false;
  std::int32_t ErrorCode = 0;
  std::string ErrorMessage;
  bool OnMainThread = false;
};

// Starts a free-on-terminate worker and waits (serving the dispatcher) until
// its completion handler has run; the worker is gone afterwards.
template <class Worker>
TOutcome RunWorker(Worker* worker, const std::function<void(Worker&)>& read = {}) {
  TOutcome out;
  worker->OnTerminate = [&out, read](TMivoThread* t) {
    out.Ran = true;
    out.Failed = t->Failed;
    out.ErrorCode = t->ErrorCode;
    out.ErrorMessage = t->ErrorMessage;
    out.OnMainThread = TMainThreadDispatcher::Instance().IsMainThread();
    if (read) read(*static_cast<Worker*>(t));
  };
  worker->Resume();
  worker->WaitFor();
  return out;
}

}  // namespace mivo::test
