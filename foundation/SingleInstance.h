#pragma once
// One running copy per program: a lock file in the scratch root.
#include <QString>
#include <memory>

class QLockFile;

namespace sonvera {

class SingleInstance {
public:
    explicit SingleInstance(const QString& programName);
    ~SingleInstance();
    // True when this is the only running copy (the lock is held until destruction). When
    // the scratch root is refused there is nowhere to lock; the answer is then true and the
    // program's own scratch-root check shows the refusal.
    bool acquire();

private:
    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace sonvera
