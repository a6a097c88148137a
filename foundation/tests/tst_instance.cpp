// One running copy per program: the hand-over of a later start's arguments, a socket left
// by a copy that died, and clients that send garbage.
#include "ScratchRoot.h"
#include "SingleInstance.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace sonvera;
namespace t = sonvera::test;

namespace {

const QString kProgram = QStringLiteral("tstprog");

QByteArray u32(quint32 value) {
    char bytes[4];
    qToBigEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// A socket file that nobody listens on, as a copy that was killed leaves it.
bool leaveDeadSocket(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() >= qsizetype(sizeof(address.sun_path))) {
        return false;
    }
    memcpy(address.sun_path, name.constData(), name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound && QFileInfo::exists(path);
}

// A lock naming a process that is gone.
void leaveDeadLock(const QString& path) {
    QFile stale(path);
    stale.open(QIODevice::WriteOnly);
    stale.write("999999999\n" + QCoreApplication::applicationName().toUtf8() + '\n' +
                QSysInfo::machineHostName().toUtf8() + '\n');
}

} // namespace

class TestInstance : public QObject {
    Q_OBJECT
private slots:
    // A later start from another folder hands over its arguments: file names made absolute
    // against its folder, exactly as typed otherwise; the running copy answers, the later
    // start ends. Another program's name is a copy of its own.
    void handOver_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("received"); // "@" stands for the later start's folder
        QTest::newRow("no arguments: only raise") << QStringList() << QStringList();
        QTest::newRow("spaces, quotes, Unicode")
            << QStringList{"a b.wav", "it's \"q\" .mp3", "Ünïcødé ♫ 音.flac", "/abs/x y.wav"}
            << QStringList{"@/a b.wav", "@/it's \"q\" .mp3", "@/Ünïcødé ♫ 音.flac", "/abs/x y.wav"};
        QTest::newRow("names kept as typed")
            << QStringList{"sub/../c.wav", "./d.wav", "line\nbreak.wav"}
            << QStringList{"@/sub/../c.wav", "@/./d.wav", "@/line\nbreak.wav"};
        QTest::newRow("options as they stand, names after --")
            << QStringList{"--version", "-", "e.wav", "--", "-f.wav", "--"}
            << QStringList{"--version", "-", "@/e.wav", "--", "@/-f.wav", "@/--"};
    }
    void handOver() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, received);
        t::TestInstall install;
        const QString here = QDir::currentPath();
        const QString elsewhere = QDir(install.makeDir("from here")).canonicalPath();
        received.replaceInStrings(QRegularExpression("^@"), elsewhere);

        SingleInstance first(kProgram);
        QVERIFY(first.acquire({"ignored.wav"}));
        QSignalSpy arrived(&first, &SingleInstance::argumentsArrived);
        const QFileInfo socket(first.socketPath());
        QVERIFY(socket.exists());
        QCOMPARE(socket.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::Permissions());

        SingleInstance other(QStringLiteral("otherprog"));
        QVERIFY(other.acquire());

        QDir::setCurrent(elsewhere);
        SingleInstance second(kProgram);
        const bool secondRuns = second.acquire(arguments);
        QDir::setCurrent(here);
        QVERIFY(!secondRuns);
        QCOMPARE(arrived.size(), 1);
        QCOMPARE(arrived.at(0).at(0).toStringList(), received);
    }

    // A command line longer than one message goes over in several, in order.
    void longCommandLine() {
        t::TestInstall install;
        SingleInstance first(kProgram);
        QVERIFY(first.acquire());
        QSignalSpy arrived(&first, &SingleInstance::argumentsArrived);
        QStringList names;
        for (int i = 0; i < 2500; ++i) {
            names.append(QStringLiteral("/music/%1/").arg(i) + QString(500, u'é'));
        }
        SingleInstance second(kProgram);
        QVERIFY(!second.acquire(names));
        QVERIFY(arrived.size() >= 2);
        QStringList received;
        for (const QList<QVariant>& signal : arrived) {
            received += signal.at(0).toStringList();
        }
        QCOMPARE(received, names);
    }

    // A copy that died leaves its socket file (and perhaps its lock): the next start takes
    // over and listens, and a start after it hands over to it.
    void staleSocket_data() {
        QTest::addColumn<bool>("withLock");
        QTest::newRow("lock and socket left") << true;
        QTest::newRow("socket left alone") << false;
    }
    void staleSocket() {
        QFETCH(bool, withLock);
        t::TestInstall install;
        SingleInstance first(kProgram);
        QVERIFY(leaveDeadSocket(first.socketPath()));
        if (withLock) {
            leaveDeadLock(install.scratch() + "/" + kProgram + ".lock");
        }
        QVERIFY(first.acquire());
        QSignalSpy arrived(&first, &SingleInstance::argumentsArrived);
        SingleInstance second(kProgram);
        QVERIFY(!second.acquire({"/x.wav"}));
        QCOMPARE(arrived.size(), 1);
        QCOMPARE(arrived.at(0).at(0).toStringList(), QStringList{"/x.wav"});
    }

    // Clients that send what a later start never sends are cut off without an answer and
    // without any effect, and the running copy still takes a real hand-over afterwards.
    void garbageClient_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray one = u32(1) + u32(5) + "a.wav";
        QTest::newRow("wrong magic") << QByteArray("GET / HTTP/1.0\r\n\r\n");
        QTest::newRow("size beyond 1 MiB") << "SVI1" + u32(1024 * 1024 + 1) + QByteArray(64, 'x');
        QTest::newRow("size too small for a count") << "SVI1" + u32(2) + "ab";
        QTest::newRow("count beyond the message") << "SVI1" + u32(8) + u32(2) + u32(0);
        QTest::newRow("entry longer than the message") << "SVI1" + u32(8) + u32(1) + u32(100);
        QTest::newRow("bytes left over") << "SVI1" + u32(one.size() + 1) + one + "z";
        QTest::newRow("not UTF-8") << "SVI1" + u32(10) + u32(1) + u32(2) + "\xff\xfe";
    }
    void garbageClient() {
        QFETCH(QByteArray, bytes);
        t::TestInstall install;
        SingleInstance first(kProgram);
        QVERIFY(first.acquire());
        QSignalSpy arrived(&first, &SingleInstance::argumentsArrived);

        QLocalSocket client;
        client.connectToServer(first.socketPath());
        QVERIFY(client.waitForConnected(5000));
        client.write(bytes);
        QVERIFY(
            t::waitUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }, 10000));
        QVERIFY(!client.readAll().startsWith("OK"));
        QCOMPARE(arrived.size(), 0);

        SingleInstance second(kProgram);
        QVERIFY(!second.acquire({"/y.wav"}));
        QCOMPARE(arrived.size(), 1);
    }

    // A running copy that holds the lock but never answers: the later start still ends (it
    // must not open a second window) once the wait is over.
    void silentRunningCopy() {
        t::TestInstall install;
        SingleInstance probe(kProgram);
        QLockFile lock(install.scratch() + "/" + kProgram + ".lock");
        QVERIFY(lock.tryLock(0));
        QLocalServer deaf;
        QVERIFY(deaf.listen(probe.socketPath()));
        QVERIFY(!probe.acquire({"/z.wav"}));
        deaf.close();
        lock.unlock();
        QVERIFY(probe.acquire()); // the way is free again
    }
};

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
