#pragma once
// The running copy's side of the single instance: it listens on the local
// socket beside its lock file (this user only: the socket file is closed to
// others and every caller's user is checked), so that a second start brings
// it to the front and programs of the same user post it messages 700 and 701.
// What they may say, and the sending side, are in platform/SingleInstance.h.
#include <QLocalServer>

#include <filesystem>
#include <string>

namespace mivo {

class TInstanceServer : public QLocalServer {
  Q_OBJECT
public:
  explicit TInstanceServer(QObject* parent = nullptr);
  // Listens at the path (a stale socket left by a copy that ended is
  // removed first: only the holder of the lock listens). False when it cannot.
  bool Start(const std::filesystem::path& SocketPath);
  // From now on an activation request brings this copy's main window of
  // that class and title to the front.
  void ActivateOnRequest(const std::string& MainWindowClass, const std::string& Title);
  // Connections refused because they came from another user.
  int RefusedCount() const { return refused_; }

signals:
  void activateRequested();
  void messageReceived(int Message);

protected:
  void incomingConnection(quintptr socketDescriptor) override;

private:
  void Handle(const QByteArray& line);
  int refused_ = 0;
};

}  // namespace mivo
