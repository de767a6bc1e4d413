#include "platform/qt/Resources.h"

#include <QFile>

namespace mivo::platform {

bool FindRCData(const std::string& name, std::string& bytes) {
  QFile f(QString(":/rcdata/") + QString::fromStdString(name));
  if (!f.open(QIODevice::ReadOnly)) return false;
  QByteArray data = f.readAll();
  bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
  return true;
}

std::string LoadRCData(const std::string& name) {
  std::string bytes;
  if (!FindRCData(name, bytes)) throw EResNotFound("Resource " + name + " not found");
  return bytes;
}

bool LoadBitmapResource(const std::string& name, TBitmap& bitmap) {
  for (const char* ext : {"", ".bmp", ".png"}) {
    QFile f(QString(":/bitmaps/") + QString::fromStdString(name) + ext);
    if (!f.open(QIODevice::ReadOnly)) continue;
    QByteArray data = f.readAll();
    if (bitmap.LoadFromData(std::string(data.constData(), static_cast<std::size_t>(data.size())))) return true;
  }
  return false;
}

bool LoadBitmapResource(int id, TBitmap& bitmap) { return LoadBitmapResource(std::to_string(id), bitmap); }

}  // namespace mivo::platform
