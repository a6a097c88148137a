#include "PCMPreparator.h"

#include "CdDrive.h"

namespace sonvera::cd {

bool PCMPreparator::Init(CdDrive* source, IDSPCallback* callback, bool) {
    m_source = source;
    m_callback = callback;
    m_end = false;
    return source && source->isTrackOpen();
}

bool PCMPreparator::ReadBlock(char* buffer, int size, int& bytesRead) {
    bytesRead = 0;
    if (!m_source || m_end) {
        m_end = true;
        return m_source != nullptr;
    }
    const int n = m_source->readPcm(buffer, size);
    if (n < 0) {
        m_end = true;
        return false;
    }
    bytesRead = n;
    if (n < size) {
        m_end = true;
    }
    if (m_callback && n > 0) {
        m_callback->Samples(reinterpret_cast<const short*>(buffer), n, 2);
    }
    return true;
}

bool PCMPreparator::Finish() {
    m_source = nullptr;
    m_callback = nullptr;
    return true;
}

} // namespace sonvera::cd
