#include "SingleInstance.h"

#include "ScratchRoot.h"

#include <QLockFile>

namespace sonvera {

SingleInstance::SingleInstance(const QString& programName) : m_name(programName) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire() {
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
    return m_lock->tryLock(0);
}

} // namespace sonvera
