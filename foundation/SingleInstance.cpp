#include "SingleInstance.h"

#include "ScratchRoot.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <cstdio>

namespace sonvera {
namespace {

// A message: "SVI1", the payload's size (32 bits, big-endian), the payload: the number of
// arguments, then each argument as its size and its UTF-8 bytes. The answer is kAnswer.
const QByteArray kMagic = QByteArrayLiteral("SVI1");
const QByteArray kAnswer = QByteArrayLiteral("OK\n");
constexpr int kHeaderSize = 8;
constexpr quint32 kMessageMax = 1024 * 1024;
constexpr int kWaitMs = 2000;
constexpr int kClientsMax = 8;

void appendU32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

quint32 readU32(const QByteArray& data, qsizetype at) {
    return qFromBigEndian<quint32>(data.constData() + at);
}

QByteArray frame(const QByteArray& payload, quint32 count) {
    QByteArray message = kMagic;
    appendU32(message, quint32(payload.size()) + 4);
    appendU32(message, count);
    return message + payload;
}

// The messages that carry the arguments in order: as many as fit in one message each (a
// long command line of file names takes several).
QList<QByteArray> encode(const QStringList& arguments) {
    QList<QByteArray> messages;
    QByteArray payload;
    quint32 count = 0;
    for (const QString& argument : arguments) {
        const QByteArray bytes = argument.toUtf8();
        if (count > 0 && quint32(payload.size() + 8 + bytes.size()) > kMessageMax) {
            messages.append(frame(payload, count));
            payload.clear();
            count = 0;
        }
        appendU32(payload, quint32(bytes.size()));
        payload.append(bytes);
        ++count;
    }
    if (count > 0 || messages.isEmpty()) {
        messages.append(frame(payload, count));
    }
    return messages;
}

enum class Frame { Incomplete, Malformed, Complete };

Frame decode(const QByteArray& data, QStringList* arguments) {
    if (data.size() < kMagic.size()) {
        return kMagic.startsWith(data) ? Frame::Incomplete : Frame::Malformed;
    }
    if (!data.startsWith(kMagic)) {
        return Frame::Malformed;
    }
    if (data.size() < kHeaderSize) {
        return Frame::Incomplete;
    }
    const quint32 size = readU32(data, kMagic.size());
    if (size > kMessageMax || size < 4) {
        return Frame::Malformed;
    }
    const qsizetype end = kHeaderSize + qsizetype(size);
    if (data.size() < end) {
        return Frame::Incomplete;
    }
    if (data.size() > end) {
        return Frame::Malformed;
    }
    qsizetype at = kHeaderSize;
    const quint32 count = readU32(data, at);
    at += 4;
    if (count > (size - 4) / 4) {
        return Frame::Malformed;
    }
    QStringList out;
    out.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        if (end - at < 4) {
            return Frame::Malformed;
        }
        const quint32 length = readU32(data, at);
        at += 4;
        if (length > quint32(end - at)) {
            return Frame::Malformed;
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString argument = utf8.decode(QByteArrayView(data.constData() + at, length));
        if (utf8.hasError()) {
            return Frame::Malformed;
        }
        out.append(std::move(argument));
        at += length;
    }
    if (at != end) {
        return Frame::Malformed;
    }
    *arguments = std::move(out);
    return Frame::Complete;
}

QStringList absoluteArguments(const QStringList& arguments) {
    const QDir here = QDir::current();
    QStringList out;
    bool options = true;
    for (const QString& argument : arguments) {
        if (options && argument == QStringLiteral("--")) {
            options = false;
        } else if (!(options && argument.startsWith(u'-')) && !argument.isEmpty()) {
            out.append(here.absoluteFilePath(argument)); // keeps the name as typed, no cleaning
            continue;
        }
        out.append(argument);
    }
    return out;
}

enum class HandOver { NoServer, Silent, Answered };

// Connects to the running copy, sends the message and waits for its answer. The answer is
// awaited in an event loop of its own, so that a running copy in this very thread can
// answer too.
HandOver handOver(const QString& path, const QByteArray& message) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kWaitMs)) {
        return HandOver::NoServer;
    }
    socket.write(message);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    timer.start(kWaitMs);
    while (timer.isActive() && socket.state() == QLocalSocket::ConnectedState &&
           socket.bytesAvailable() < kAnswer.size()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return socket.read(kAnswer.size()) == kAnswer ? HandOver::Answered : HandOver::Silent;
}

QString displayName(const QString& program) {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? program : name;
}

} // namespace

SingleInstance::SingleInstance(const QString& programName, QObject* parent)
    : QObject(parent), m_name(programName) {}

SingleInstance::~SingleInstance() {
    // The socket goes first (closing removes its file), then the lock.
    delete m_server;
    m_server = nullptr;
}

QString SingleInstance::socketPath() const {
    return scratchRoot() + u'/' + m_name + QStringLiteral(".socket");
}

bool SingleInstance::acquire(const QStringList& arguments) {
    if (m_lock && m_lock->isLocked()) {
        return true;
    }
    if (!ensureScratchRoot()) {
        // No private place for the lock: this copy cannot tell, so it runs; the program
        // itself refuses the scratch root with its message.
        return true;
    }
    m_lock = std::make_unique<QLockFile>(scratchRoot() + u'/' + m_name + QStringLiteral(".lock"));
    // A lock left by a copy that died is taken over (QLockFile checks the owner's pid).
    m_lock->setStaleLockTime(0);
    const QList<QByteArray> messages = encode(absoluteArguments(arguments));
    // The running copy may be between taking the lock and listening, or just ending:
    // ask again for a short while.
    const QDeadlineTimer deadline(kWaitMs);
    for (;;) {
        if (m_lock->tryLock(0)) {
            listen();
            return true;
        }
        HandOver result = handOver(socketPath(), messages.first());
        if (result == HandOver::Answered) {
            for (qsizetype i = 1; i < messages.size(); ++i) {
                if (handOver(socketPath(), messages.at(i)) != HandOver::Answered) {
                    result = HandOver::Silent; // part was handed over: do not start anew
                    break;
                }
            }
        }
        if (result == HandOver::Answered) {
            return false;
        }
        if (result == HandOver::Silent || deadline.hasExpired()) {
            std::fprintf(stderr, "%s is already running but does not answer.\n",
                         qPrintable(displayName(m_name)));
            return false;
        }
        QThread::msleep(50);
    }
}

void SingleInstance::listen() {
    const QString path = socketPath();
    QLocalServer::removeServer(path); // a socket file left by a copy that died
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            readClient(socket);
        }
    });
    if (!m_server->listen(path)) {
        // Runs as a lone copy: a later start finds the lock and says that this one does
        // not answer.
        std::fprintf(stderr, "%s: cannot listen on %s: %s\n", qPrintable(displayName(m_name)),
                     qPrintable(path), qPrintable(m_server->errorString()));
    }
}

void SingleInstance::readClient(QLocalSocket* socket) {
    const auto drop = [socket] {
        socket->abort();
        socket->deleteLater();
    };
    // The sockets still being read are the server's children.
    if (m_server->findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly).size() > kClientsMax) {
        drop();
        return;
    }
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kWaitMs, socket, drop);
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer, drop] {
        buffer->append(socket->read(kHeaderSize + kMessageMax + 1 - buffer->size()));
        QStringList arguments;
        switch (decode(*buffer, &arguments)) {
        case Frame::Incomplete:
            return;
        case Frame::Malformed:
            drop();
            return;
        case Frame::Complete:
            break;
        }
        buffer->clear();
        socket->write(kAnswer);
        socket->flush();
        socket->disconnectFromServer();
        emit argumentsArrived(arguments);
    });
}

} // namespace sonvera
