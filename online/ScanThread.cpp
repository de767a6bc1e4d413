#include "online/ScanThread.h"

#include "database/SymbolsDatabaseUnit.h"
#include "platform/xml/XmlParser.h"
#include "scanner/ServerScanReply.h"

namespace mivo {

TMivoScanThread::TMivoScanThread(bool createSuspended) : TMivoThread(WithRequestId, true) {
  URL = ServiceURL(ServerAddress, "MivoScanWebSrvP", "runscan");
  OnTerminate = [this](TMivoThread*) { HandOver(); };
  if (!createSuspended) Resume();
}

TMivoScanThread::~TMivoScanThread() { StopThread(); }

void TMivoScanThread::ProcessReply(const std::string& reply) {
  Reader_ = std::make_unique<TServerScanReplyReader>(CriteriaCount);
  platform::TXmlParser parser;
  BeginWalk(parser, reply);
  const TParserReset reset{Parser};
  while (NextPart(parser)) {
    switch (parser.CurPartType()) {
      case platform::ptStartTag:
      case platform::ptEmptyTag: {
        TServerScanReplyReader::TAttributes attributes;
        for (const platform::TXmlAttr& a : parser.CurAttr()) attributes[a.Name] = a.Value;
        Reader_->StartElement(parser.CurName(), attributes);
        if (parser.CurPartType() == platform::ptEmptyTag) Reader_->EndElement(parser.CurName());
        break;
      }
      case platform::ptContent:
      case platform::ptCData:
        Reader_->Content(ElementName(), parser.CurContent());
        break;
      case platform::ptEndTag:
        Reader_->EndElement(parser.CurName());
        break;
      default:
        break;
    }
  }
  if (EndWalk(parser)) Failed = false;
}

void TMivoScanThread::HandOver() {
  // Another error code adds no rows; a time-out on the server keeps what came.
  if (Result && Reader_ && (ErrorCode == 0 || ErrorCode == -101))
    Reader_->ApplyTo(*Result, [](const TSymbolRec& rec) {
      std::string description;
      try {
        if (SymbolsDatabase) SymbolsDatabase->GetSymbolDescription(rec, description);
      } catch (const std::exception&) {
        // A security the symbols database cannot describe keeps an empty description.
      }
      return description;
    });
  if (OnScanDone) OnScanDone(this);
}

}  // namespace mivo
