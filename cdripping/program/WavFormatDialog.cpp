/*
 * Lists the WAV formats on offer and asks the user to pick one. askWavFormat hands the request to
 * the installed answerer when there is one; otherwise it shows a modal dialog listing
 * request.offered in order and returns the entry at the chosen index.
 */
#include "WavFormatDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace sonvera::cd {
namespace {
WavFormatAnswerer& answerer() {
    // A function-local static, built on first use and shared by setWavFormatAnswerer and
    // askWavFormat.
    static WavFormatAnswerer a;
    return a;
}
} // namespace

QString WavFormat::description() const {
    // The rate in Hz is split at the thousands with three padded digits: 44100 gives "44.100" and
    // 8000 gives "8.000".
    const QString khz = QString::number(rate / 1000) + u'.' +
                        QStringLiteral("%1").arg(rate % 1000, 3, 10, QLatin1Char('0'));
    return QStringLiteral("%1 kHz, %2 Bit, %3")
        .arg(khz)
        .arg(bits)
        .arg(channels == 1 ? QStringLiteral("Mono") : QStringLiteral("Stereo"));
}

QList<WavFormat> offeredWavFormats() {
    QList<WavFormat> list;
    // 7 rates × 3 depths × 2 channel counts give 42 formats, highest rate, depth and channel count
    // first.
    for (int rate : {48000, 44100, 32000, 22050, 16000, 11025, 8000}) {
        for (int bits : {24, 16, 8}) {
            for (int channels : {2, 1}) {
                list.append({rate, bits, channels});
            }
        }
    }
    return list;
}

void setWavFormatAnswerer(WavFormatAnswerer a) {
    answerer() = std::move(a);
}

std::optional<WavFormat> askWavFormat(QWidget* owner, const WavFormatRequest& request) {
    if (answerer()) {
        return answerer()(request);
    }
    QDialog dialog(owner);
    dialog.setWindowTitle(request.title);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Format: PCM"), &dialog));
    auto* attributes = new QComboBox(&dialog);
    attributes->setObjectName(QStringLiteral("cboWavAttributes"));
    for (const WavFormat& f : request.offered) {
        attributes->addItem(f.description());
    }
    attributes->setCurrentIndex(
        std::max(0, static_cast<int>(request.offered.indexOf(request.current))));
    layout->addWidget(new QLabel(QStringLiteral("Attributes:"), &dialog));
    layout->addWidget(attributes);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Cancel, or an empty list with no current index, gives nothing.
    if (dialog.exec() != QDialog::Accepted || attributes->currentIndex() < 0) {
        return std::nullopt;
    }
    return request.offered.at(attributes->currentIndex());
}

} // namespace sonvera::cd
