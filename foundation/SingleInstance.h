#pragma once
// One running copy per program and user. The first start takes a lock file in the private
// scratch root ("<root>/<program>.lock") and listens on a local socket beside it
// ("<root>/<program>.socket", reachable by this user only: the root is a private folder and
// the socket is made with user access only). A later start finds the lock held, connects,
// hands over its arguments (file names made absolute against its own working folder), waits
// for the running copy's answer and then ends; the running copy emits argumentsArrived().
//
// A copy that died leaves a lock whose owner is gone and perhaps a socket file that nobody
// answers: the next start takes the lock over, removes the socket file and listens.
//
// Everything is bounded: the wait for the connection and for the answer (2 s each), the
// size of a message (1 MiB), the number of connections read at once. A message that is not
// well formed, or a client that does not finish in time, is dropped without any effect.
//
// Wiring: create the object after the QCoreApplication and keep it alive as long as the
// program runs; `if (!instance.acquire(fileArguments)) return 0;`. Connect argumentsArrived
// to the window: it opens or queues the files the way a drop does and then comes to the
// front: showNormal() when minimised (else show()), raise(), activateWindow().
#include <QObject>
#include <QStringList>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace sonvera {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& programName, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first running copy: the lock is held and the socket listens
    // until destruction. False when a running copy was found: `arguments` were handed to it
    // (and acknowledged, unless it failed to answer in time, which is said on standard
    // error) and the caller ends with exit status 0. When the scratch root is refused there
    // is nowhere to lock; the answer is then true and the program's own scratch-root check
    // shows the refusal. Arguments starting with "-" are passed as they stand (all after
    // "--" are file names); the others are made absolute against the current folder.
    bool acquire(const QStringList& arguments = {});

    // Where the running copy listens ("<scratch root>/<program>.socket").
    QString socketPath() const;

signals:
    // A later start asked to be this one: open these files (absolute names; the list may be
    // empty) and bring the window to the front.
    void argumentsArrived(const QStringList& arguments);

private:
    void listen();
    void readClient(QLocalSocket* socket);

    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

} // namespace sonvera
