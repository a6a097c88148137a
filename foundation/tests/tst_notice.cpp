// Job-end notices on the desktop: what a notification service receives on a private session
// bus, and that a desktop without a bus or without the service shows nothing and breaks nothing.
#include "DesktopNotice.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace sonvera;

// Stands for the desktop's notification service: records each Notify call.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QList<QVariantList> calls;
public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout) {
        calls.append({appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout});
        return uint(calls.size());
    }
};

class TestNotice : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QProcess m_bus;
    QString m_address;

    bool startBus() {
        QFile config(m_dir.filePath("bus.conf"));
        if (!config.open(QIODevice::WriteOnly)) {
            return false;
        }
        config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                     "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig><type>session</type><listen>unix:path=" +
                     QFile::encodeName(m_dir.filePath("bus")) +
                     "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                     "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                     "<allow own=\"*\"/></policy></busconfig>\n");
        config.close();
        m_bus.start("dbus-daemon",
                    {"--config-file=" + config.fileName(), "--nofork", "--print-address"});
        if (!m_bus.waitForStarted(10000)) {
            return false;
        }
        while (!m_bus.canReadLine() && m_bus.waitForReadyRead(10000)) {
        }
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        return !m_address.isEmpty();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QCoreApplication::setApplicationName("Morphix");
        QGuiApplication::setDesktopFileName("org.sonvera.Morphix");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path())); // no "bus" in it
    }

    // Neither a bus address nor a bus socket in the runtime folder: nothing is shown and
    // nothing waits.
    void withoutBus() {
        QVERIFY(!announceJobEnd("Morphix", "20 files converted, 1 failed", false));
    }

    // A bus without the service takes the notice and nothing breaks; once the service is
    // there it receives the program's name, icon and desktop entry. An active window gets
    // no notice.
    void onPrivateBus() {
        QVERIFY(startBus());
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
        QVERIFY(announceJobEnd("Morphix", "nobody listens", false));

        FakeNotifications service;
        QDBusConnection fake = QDBusConnection::connectToBus(m_address, "fake-service");
        QVERIFY(fake.registerObject("/org/freedesktop/Notifications", &service,
                                    QDBusConnection::ExportAllSlots));
        QVERIFY(fake.registerService("org.freedesktop.Notifications"));

        QVERIFY(!announceJobEnd("Morphix", "the window is in front", true));
        QVERIFY(announceJobEnd("Morphix", "20 files converted, 1 failed", false));
        QTRY_COMPARE_WITH_TIMEOUT(service.calls.size(), 1, 10000);
        const QVariantList call = service.calls.at(0);
        QCOMPARE(call.at(0).toString(), "Morphix");
        QCOMPARE(call.at(1).toUInt(), 0u);
        QCOMPARE(call.at(2).toString(), "org.sonvera.Morphix");
        QCOMPARE(call.at(3).toString(), "Morphix");
        QCOMPARE(call.at(4).toString(), "20 files converted, 1 failed");
        QVERIFY(call.at(5).toStringList().isEmpty());
        QCOMPARE(call.at(6).toMap(), (QVariantMap{{"desktop-entry", "org.sonvera.Morphix"}}));
        QCOMPARE(call.at(7).toInt(), 10000);

        // The bus goes away (the session ended): later notices are dropped quietly.
        QDBusConnection::disconnectFromBus("fake-service");
        m_bus.terminate();
        QVERIFY(m_bus.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!announceJobEnd("Morphix", "bus gone", false), 10000);
    }

    void cleanupTestCase() {
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.kill();
            m_bus.waitForFinished();
        }
    }
};

QTEST_GUILESS_MAIN(TestNotice)
#include "tst_notice.moc"
