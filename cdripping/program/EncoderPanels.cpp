/*
 * Builds the output-format tab strip and one settings panel per format, all in one spot, and keeps
 * the encoder objects in step with them. Each control's handler writes the chosen value straight
 * into its encoder. The handlers are guarded for a missing encoder and for the -1 index a cleared
 * list reports. setUp and apply set lists through selectAndApply, which blocks the control's
 * signal and then emits it once by hand, so the handler runs once per setting. showPanel makes
 * only the selected tab's panel visible.
 */
#include "EncoderPanels.h"

#include "Layout.h"
#include "Messages.h"
#include "WavFormat.h"
#include "WavFormatDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>

namespace sonvera::discora {
namespace {

// The list position is what PanelChoices keeps, and the handlers turn it back into the number, so
// position 8 is 128 kbps.
const QStringList kBitrates = {"32",  "40",  "48",  "56",  "64",  "80",  "96",
                               "112", "128", "160", "192", "224", "256", "320"};
// The position itself, 0 to 8, is passed on as the VBR quality.
const QStringList kVbrQualities = {"Very High",     "Higher", "High",       "Normal High", "Middle",
                                   "Normal Middle", "Low",    "Pretty Low", "Ground"};
// Position i becomes compression level (i + 1) * 1000, so Fast is 1000 and Highest/Slow is 5000.
const QStringList kApeLevels = {"Fast", "Normal", "High Quality", "Very High", "Highest/Slow"};

// The panels lie in one place under the tab strip.
constexpr double kPanelLeft = 120, kPanelTop = 4500, kPanelWidth = 7455, kPanelHeight = 1410;

// Every panel gets the same rectangle, so they stack and showPanel's visibility decides which one
// is seen.
QWidget* makePanel(QWidget* window, const char* name) {
    auto* panel = new QFrame(window);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(QFrame::StyledPanel);
    place(panel, kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight);
    return panel;
}

QLabel* caption(QWidget* panel, const QString& text, double left, double top, double width) {
    auto* label = new QLabel(text, panel);
    place(label, left, top, width, 255);
    return label;
}

QComboBox* list(QWidget* panel, const char* name, const QStringList& items, double left, double top,
                double width) {
    auto* combo = new QComboBox(panel);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    // Not editable, so the current index is -1 or a position in the list that the handlers index.
    combo->setEditable(false);
    place(combo, left, top, width, 330);
    return combo;
}

} // namespace

EncoderPanels::EncoderPanels(QWidget* window) : QObject(window), m_window(window) {
    tabEncoders = new QTabBar(window);
    tabEncoders->setObjectName(QStringLiteral("tabEncoders"));
    tabEncoders->setExpanding(false);
    tabEncoders->setDrawBase(false);
    for (const char* key : {"MP3", "WAV", "APE", "WMA"}) {
        const int i = tabEncoders->addTab(QString::fromLatin1(key));
        // The key is stored as tab data, and selectedKey reads that rather than the tab text.
        tabEncoders->setTabData(i, QString::fromLatin1(key));
    }
    tabEncoders->setCurrentIndex(0);
    place(tabEncoders, 120, 4140, 7455, 375);
    // Connected after the first tab is made current, so showPanel first runs at the end, once all
    // four panels exist; it dereferences every panel pointer.
    connect(tabEncoders, &QTabBar::currentChanged, this, [this] { showPanel(); });
    buildMp3(window);
    buildWav(window);
    buildApe(window);
    buildWma(window);
    showPanel();
}

void EncoderPanels::buildMp3(QWidget* window) {
    picEncMP3 = makePanel(window, "picEncMP3");
    caption(picEncMP3, QStringLiteral("Bitrate:"), 120, 150, 1500);
    cboMP3Bit = list(picEncMP3, "cboMP3Bit", kBitrates, 120, 420, 1500);
    caption(picEncMP3, QStringLiteral("Max. VBR Bitrate:"), 1800, 150, 1700);
    cboMP3VBRBit = list(picEncMP3, "cboMP3VBRBit", kBitrates, 1800, 420, 1500);
    caption(picEncMP3, QStringLiteral("VBR Encoding Quality:"), 3480, 150, 2400);
    cboMP3VBRQ = list(picEncMP3, "cboMP3VBRQ", kVbrQualities, 3480, 420, 2280);
    chkMP3VBR = new QCheckBox(QStringLiteral("VBR"), picEncMP3);
    chkMP3VBR->setObjectName(QStringLiteral("chkMP3VBR"));
    place(chkMP3VBR, 6000, 450, 1300, 270);
    connect(cboMP3Bit, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Skips the -1 from a cleared list and any change made before setUp has supplied the
        // encoders.
        if (m_encoders.mp3 && i >= 0) {
            m_encoders.mp3->setBitrate(kBitrates[i].toInt());
        }
    });
    connect(cboMP3VBRBit, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_encoders.mp3 && i >= 0) {
            m_encoders.mp3->setMaxVbrBitrate(kBitrates[i].toInt());
        }
    });
    connect(cboMP3VBRQ, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_encoders.mp3 && i >= 0) {
            m_encoders.mp3->setVbrQuality(i);
        }
    });
    connect(chkMP3VBR, &QCheckBox::toggled, this, [this](bool on) {
        if (m_encoders.mp3) {
            m_encoders.mp3->setVbr(on);
        }
    });
}

void EncoderPanels::buildWav(QWidget* window) {
    picEncWAV = makePanel(window, "picEncWAV");
    caption(picEncWAV, QStringLiteral("ACM Format:"), 120, 150, 2400);
    lblWAVFormat = new QLabel(QStringLiteral("Format"), picEncWAV);
    lblWAVFormat->setObjectName(QStringLiteral("lblWAVFormat"));
    lblWAVFormat->setFrameShape(QFrame::Box);
    place(lblWAVFormat, 120, 420, 5500, 330);
    chkWAVWriteHdr = new QCheckBox(QStringLiteral("Write WAV Header"), picEncWAV);
    chkWAVWriteHdr->setObjectName(QStringLiteral("chkWAVWriteHdr"));
    // Starts ticked; setUp then shows the encoder's own setting.
    chkWAVWriteHdr->setChecked(true);
    place(chkWAVWriteHdr, 120, 900, 3000, 270);
    cmdWAVChangeFmt = new QPushButton(QStringLiteral("Change"), picEncWAV);
    cmdWAVChangeFmt->setObjectName(QStringLiteral("cmdWAVChangeFmt"));
    place(cmdWAVChangeFmt, 5760, 405, 1335, 360);
    connect(chkWAVWriteHdr, &QCheckBox::toggled, this, [this](bool on) {
        if (m_encoders.wav) {
            m_encoders.wav->setWriteHeader(on);
        }
    });
    connect(cmdWAVChangeFmt, &QPushButton::clicked, this, [this] { changeWavFormat(); });
}

void EncoderPanels::buildApe(QWidget* window) {
    picEncAPE = makePanel(window, "picEncAPE");
    caption(picEncAPE, QStringLiteral("Level:"), 120, 150, 2400);
    cboAPELevel = list(picEncAPE, "cboAPELevel", kApeLevels, 120, 420, 2400);
    connect(cboAPELevel, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_encoders.ape && i >= 0) {
            m_encoders.ape->setCompressionLevel((i + 1) * 1000);
        }
    });
}

void EncoderPanels::buildWma(QWidget* window) {
    picEncWMA = makePanel(window, "picEncWMA");
    caption(picEncWMA, QStringLiteral("Codec:"), 120, 150, 3000);
    cboWMACodecs = list(picEncWMA, "cboWMACodecs", {}, 120, 420, 3000);
    caption(picEncWMA, QStringLiteral("Format:"), 3300, 150, 3900);
    cboWMAFormat = list(picEncWMA, "cboWMAFormat", {}, 3300, 420, 3960);
    connect(cboWMACodecs, &QComboBox::currentIndexChanged, this,
            [this](int i) { wmaCodecChosen(i); });
    connect(cboWMAFormat, &QComboBox::currentIndexChanged, this,
            [this](int i) { wmaFormatChosen(i); });
}

QString EncoderPanels::selectedKey() const {
    return tabEncoders->tabData(tabEncoders->currentIndex()).toString();
}

void EncoderPanels::showPanel() {
    const QString key = selectedKey();
    const std::pair<const char*, QWidget*> panels[] = {
        {"WAV", picEncWAV}, {"MP3", picEncMP3}, {"APE", picEncAPE}, {"WMA", picEncWMA}};
    bool known = false;
    // A key with no panel leaves the visibility as it is rather than hiding all four panels.
    for (const auto& [k, panel] : panels) {
        known = known || key == QLatin1String(k);
    }
    if (!known) {
        return;
    }
    for (const auto& [k, panel] : panels) {
        panel->setVisible(key == QLatin1String(k));
    }
}

std::shared_ptr<cd::AudioEncoder> EncoderPanels::selectedEncoder() const {
    const QString key = selectedKey();
    if (key == QLatin1String("WAV")) {
        return m_encoders.wav;
    }
    if (key == QLatin1String("MP3")) {
        return m_encoders.mp3;
    }
    if (key == QLatin1String("APE")) {
        return m_encoders.ape;
    }
    if (key == QLatin1String("WMA")) {
        return m_encoders.wma;
    }
    // Returns an empty pointer for an unknown key; a known key also gives an empty one if setUp
    // had no encoder for it.
    return {};
}

// Selects an entry and applies it, whether or not it was selected already.
static void selectAndApply(QComboBox* combo, int index) {
    {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(index);
    }
    // setCurrentIndex emits nothing when the index does not change, so the signal is sent by hand
    // after the blocked call, and the handler runs once in either case.
    emit combo->currentIndexChanged(index);
}

void EncoderPanels::setUp(const Encoders& encoders) {
    m_encoders = encoders;
    // WAV: the label and the tick show the new encoder's own values.
    refreshWavLabel();
    {
        const QSignalBlocker block(chkWAVWriteHdr);
        // Blocked so that restoring the tick does not write it back into the encoder it came from.
        chkWAVWriteHdr->setChecked(m_encoders.wav && m_encoders.wav->WriteHeader());
    }
    // MP3
    selectAndApply(cboMP3Bit, static_cast<int>(kBitrates.indexOf(QStringLiteral("128"))));
    selectAndApply(cboMP3VBRBit, static_cast<int>(kBitrates.indexOf(QStringLiteral("128"))));
    selectAndApply(cboMP3VBRQ, 0);
    {
        const QSignalBlocker block(chkMP3VBR);
        chkMP3VBR->setChecked(false);
    }
    // Sent by hand because setChecked(false) on an unticked box emits nothing, and the encoder
    // must still get setVbr(false).
    emit chkMP3VBR->toggled(false);
    // APE
    selectAndApply(cboAPELevel, 0);
    // WMA
    {
        // Refilled under a blocker so the clear and the adds do not reach wmaCodecChosen;
        // selecting entry 0 afterwards fills the format list and applies its first format.
        const QSignalBlocker block(cboWMACodecs);
        cboWMACodecs->clear();
        if (m_encoders.wma) {
            for (int c = 0; c < m_encoders.wma->CodecCount(); ++c) {
                cboWMACodecs->addItem(m_encoders.wma->CodecName(c));
            }
        }
    }
    if (cboWMACodecs->count() > 0) {
        selectAndApply(cboWMACodecs, 0);
    } else {
        // With no codecs the format list is emptied too, so it shows no formats left from earlier
        // encoders.
        const QSignalBlocker block(cboWMAFormat);
        cboWMAFormat->clear();
    }
    showPanel();
}

PanelChoices EncoderPanels::choices() const {
    PanelChoices c;
    c.tab = selectedKey();
    c.mp3Bitrate = cboMP3Bit->currentIndex();
    c.mp3MaxVbrBitrate = cboMP3VBRBit->currentIndex();
    c.mp3VbrQuality = cboMP3VBRQ->currentIndex();
    c.mp3Vbr = chkMP3VBR->isChecked();
    c.wavHeader = chkWAVWriteHdr->isChecked();
    // indexOf gives -1 when the encoder's format is not one of the offered ones, and apply reads
    // -1 as keeping the encoder's own format.
    c.wavFormat = m_encoders.wav
                      ? static_cast<int>(cd::offeredWavFormats().indexOf(m_encoders.wav->format()))
                      : -1;
    c.apeLevel = cboAPELevel->currentIndex();
    c.wmaCodec = cboWMACodecs->currentIndex();
    c.wmaFormat = cboWMAFormat->currentIndex();
    return c;
}

void EncoderPanels::apply(const PanelChoices& c) {
    auto fits = [](QComboBox* combo, int index) { return index >= 0 && index < combo->count(); };
    // An unknown tab key matches nothing and leaves the current tab as it is.
    for (int i = 0; i < tabEncoders->count(); ++i) {
        if (tabEncoders->tabData(i).toString() == c.tab) {
            tabEncoders->setCurrentIndex(i);
        }
    }
    for (const auto& [combo, index] :
         {std::pair{cboMP3Bit, c.mp3Bitrate}, std::pair{cboMP3VBRBit, c.mp3MaxVbrBitrate},
          std::pair{cboMP3VBRQ, c.mp3VbrQuality}, std::pair{cboAPELevel, c.apeLevel}}) {
        if (fits(combo, index)) {
            selectAndApply(combo, index);
        }
    }
    // Plain setChecked is enough here: the toggled handlers run only on a change, and after setUp
    // the encoder already matches an unchanged box.
    chkMP3VBR->setChecked(c.mp3Vbr);
    chkWAVWriteHdr->setChecked(c.wavHeader);
    const QList<cd::WavFormat> formats = cd::offeredWavFormats();
    // Range-checked against the offered list, so -1 or an out-of-range position leaves the
    // encoder's format and the label alone.
    if (m_encoders.wav && c.wavFormat >= 0 && c.wavFormat < formats.size()) {
        m_encoders.wav->setFormat(formats[c.wavFormat]);
        refreshWavLabel();
    }
    // The codec is applied first because choosing it refills the format list, and the format index
    // is then checked against that new list. When the codec does not fit, the format is skipped as
    // well.
    if (fits(cboWMACodecs, c.wmaCodec)) {
        selectAndApply(cboWMACodecs, c.wmaCodec);
        if (fits(cboWMAFormat, c.wmaFormat)) {
            selectAndApply(cboWMAFormat, c.wmaFormat);
        }
    }
    showPanel();
}

void EncoderPanels::refreshWavLabel() {
    if (m_encoders.wav) {
        // Shows, for example, "PCM - 44.100 kHz, 16 Bit, Stereo".
        lblWAVFormat->setText(m_encoders.wav->FormatName() + QStringLiteral(" - ") +
                              m_encoders.wav->FormatDescription());
    }
}

void EncoderPanels::changeWavFormat() {
    if (!m_encoders.wav) {
        return;
    }
    const auto dialog = [this](const cd::WavFormatRequest& request) {
        return cd::askWavFormat(m_window, request);
    };
    // CD audio is 44100 Hz, stereo, 16-bit, which passes ChooseFormat's checks. The label changes
    // only when a listed format was picked, not on cancel.
    if (m_encoders.wav->ChooseFormat(44100, 2, 16, dialog, QStringLiteral("WAV Format")) == 0) {
        refreshWavLabel();
    }
}

void EncoderPanels::wmaCodecChosen(int codec) {
    if (!m_encoders.wma || codec < 0) {
        return;
    }
    {
        const QSignalBlocker block(cboWMAFormat);
        cboWMAFormat->clear();
        // FormatCount is 0 for a codec out of range, so the list is then left empty.
        for (int f = 0; f < m_encoders.wma->FormatCount(codec); ++f) {
            cboWMAFormat->addItem(m_encoders.wma->FormatName(codec, f));
        }
    }
    // Applies the first format so the encoder takes the new codec; with no formats the encoder
    // keeps its earlier selection.
    if (cboWMAFormat->count() > 0) {
        selectAndApply(cboWMAFormat, 0);
    }
}

void EncoderPanels::wmaFormatChosen(int format) {
    if (!m_encoders.wma || format < 0) {
        return;
    }
    // Takes the codec from the codec list, since this handler gets only the format position.
    if (!m_encoders.wma->SelectFormat(cboWMACodecs->currentIndex(), format)) {
        showMessage(QStringLiteral("Couldn't select format."), MessageIcon::Warning);
    }
}

} // namespace sonvera::discora
