#pragma once
// A desktop notification service of the test's own: a private session bus (dbus-daemon) that
// the program under test finds through DBUS_SESSION_BUS_ADDRESS, and a service on it that
// records the summary and body of every notice. Everything is put back on destruction.
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace sonvera::test {

class NoticeRecorder : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    NoticeRecorder();
    ~NoticeRecorder() override;
    bool isReady() const { return m_ready; }
    // "summary|body" of each notice received so far.
    QStringList notices;

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout);

private:
    QTemporaryDir m_dir;
    QProcess m_bus;
    QByteArray m_oldAddress;
    bool m_ready = false;
};

} // namespace sonvera::test
