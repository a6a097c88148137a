#pragma once
// WMA on the codec libraries: which formats each WMA encoder accepts, and writing a file.
#include "CodecModule.h"

namespace sonvera::cd {

QList<WmaCodec> probeWmaCodecs();
std::unique_ptr<WmaStream> openWmaStream(const QString& path, const QByteArray& encoder,
                                         const WmaFormat& format, int inRate, int inChannels,
                                         const QList<QPair<QByteArray, QString>>& metadata,
                                         QString* error);

} // namespace sonvera::cd
