#pragma once
// The remote list service of the "Vireldo" data provider, reached by SOAP 1.1
// posts: the catalogue of the user's numbered lists (AvailableList), one
// list's symbols (GetStockList) and the replacement of a list's content
// (InputStockList). The address and login come from the provider's settings.
//
// Workers never touch the window's catalogue or a list's rows from their
// thread: they collect what they read, and their completion (main thread)
// hands it over. A detached completion therefore never reaches a freed list.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/MivoThread.h"
#include "online/PrecomputedLists.h"

namespace mivo {

class TVireldoDownloadList;

inline constexpr const char* kVireldoProvider = "Vireldo";
inline constexpr const char* kVireldoCountry = "United States";
// The service's namespaces, as its description names them.
inline constexpr const char* kVireldoServiceNamespace = "urn:VireldoListService";
inline constexpr const char* kVireldoInteropNamespace = "http://soapinterop.org/xsd";
// Where the service's address is set, as messages name it.
inline constexpr const char* kVireldoAddressSetting = "StartOfURL in the settings of the Vireldo data provider";

struct TVireldoSettings {
  std::string StartOfURL, Username, Password;
  bool LimitDownload = false;
  std::int32_t MaxDownload = 0;
  // From the provider's name=value lines; all empty without the provider.
  static TVireldoSettings FromLines(const std::vector<std::string>& Lines);
};

// A SOAP text value: &, <, > and " escaped, characters outside ISO-8859-1
// as character references, the rest as ISO-8859-1 bytes (the text is UTF-8).
std::string VireldoSoapValue(const std::string& Text);

class TVireldoThread : public TMivoThread {
public:
  // Reads the provider's settings (main thread).
  TVireldoThread();
  ~TVireldoThread() override;
  TVireldoSettings Settings;
  std::string RequestBody;  // the last body posted (for the tests' eyes only; never logged)
  // The whole request document of this worker.
  virtual std::string BuildBody() const = 0;

protected:
  void Execute() override;
  // The envelope around one method's request element.
  static std::string Envelope(const std::string& Method, const std::string& RequestElement,
                              const std::string& Children);
  static std::string Scalar(const std::string& Name, const std::string& Value);
  // Walks the reply from "<SOAP-ENV:Envelope" on; Read gets each part.
  void WalkReply(const std::string& Reply, const std::function<bool(platform::TXmlParser&)>& Read);
};

class TAvailableListsThread : public TVireldoThread {
public:
  std::string BuildBody() const override;
  // What the reply listed, in order (handed to the catalogue on completion).
  std::vector<std::unique_ptr<TVireldoDownloadList>> Lists;

protected:
  void ProcessReply(const std::string& Reply) override;
};

class TDownloadListThread : public TVireldoThread {
public:
  std::string BuildBody() const override;
  TDateTime ListDate = 0;
  std::int32_t ListNumber = 0;
  std::vector<std::unique_ptr<TScannerResultItem>> Rows;
  // True when the reading stopped at MaxDownload rows (a whole download).
  bool StoppedAtLimit = false;

protected:
  void ProcessReply(const std::string& Reply) override;
};

class TUploadListThread : public TVireldoThread {
public:
  std::string BuildBody() const override;
  // Sets the symbols (comma text: entries split at commas and blanks) and their count.
  void SetSymbolText(const std::string& Text);
  std::vector<std::string> Symbols;
  std::int32_t SymbolCount = 0;
  TDateTime ListDate = 0;
  std::int32_t ListNumber = 0;
  std::string NewListName;

protected:
  void ProcessReply(const std::string& Reply) override;
};

// One remote list of the catalogue.
class TVireldoDownloadList : public TDownloadList {
public:
  TVireldoDownloadList();
  ~TVireldoDownloadList() override;
  // The list's type (the service's sListType) is its GroupName, its name the
  // ScanName, its number ListId and its count DailyCount.
  void Download() override;
  void Upload(const std::string& NewName, const std::string& SymbolText);
  bool Busy() const { return DownloadWorker || UploadWorker; }

  TDownloadListThread* DownloadWorker = nullptr;
  TUploadListThread* UploadWorker = nullptr;
  std::int32_t LogId = 0;
  TRemoteActionRows RemoteActions;  // its requests' entries go with it

private:
  void DownloadDone(TDownloadListThread* Worker);
  void UploadDone(TUploadListThread* Worker);
};

}  // namespace mivo
