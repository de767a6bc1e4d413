#pragma once
// A worker whose reply is a list of records, each one element holding text
// elements: the reader walks it and calls back per record and per value.
#include <functional>
#include <string>

#include "online/MivoThread.h"

namespace mivo {

class TRecordReader : public TMivoThread {
protected:
  // Begin at each start tag Record, Field with each text inside one (the
  // element's name and its text), End at its end tag. True when the whole
  // reply was well-formed.
  bool ReadRecords(const std::string& Text, const std::string& Record, const std::function<void()>& Begin,
                   const std::function<void(const std::string& Element, const std::string& Value)>& Field,
                   const std::function<void()>& End) {
    platform::TXmlParser parser;
    BeginWalk(parser, Text);
    const TParserReset reset{Parser};
    bool open = false;
    while (NextPart(parser)) {
      const auto kind = parser.CurPartType();
      if (kind == platform::ptStartTag && parser.CurName() == Record) {
        Begin();
        open = true;
      } else if (kind == platform::ptEndTag && parser.CurName() == Record && open) {
        open = false;
        End();
      } else if ((kind == platform::ptContent || kind == platform::ptCData) && open) {
        Field(ElementName(), parser.CurContent());
      }
    }
    return EndWalk(parser);
  }
};

}  // namespace mivo
