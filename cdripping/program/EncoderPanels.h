#pragma once
// The tab strip of output formats and the four settings panels under it. Every change of a
// setting is written at once into that format's encoder object, so the rip job only has to
// take the encoder of the selected tab. setUp() takes the encoders of a re-initialisation
// and puts every panel back to its defaults.
#include "ApeEncoder.h"
#include "Mp3Encoder.h"
#include "WavEncoder.h"
#include "WmaEncoder.h"

#include <QObject>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabBar;
class QWidget;

namespace sonvera::discora {

struct Encoders {
    std::shared_ptr<cd::WavEncoder> wav;
    std::shared_ptr<cd::Mp3Encoder> mp3;
    std::shared_ptr<cd::ApeEncoder> ape;
    std::shared_ptr<cd::WmaEncoder> wma;
};

// What the panels show, as positions in their lists, so that it can be kept between starts.
// An entry that does not fit its list when applied leaves that control as it is.
struct PanelChoices {
    QString tab = QStringLiteral("MP3");
    int mp3Bitrate = 8; // "128"
    int mp3MaxVbrBitrate = 8;
    int mp3VbrQuality = 0;
    bool mp3Vbr = false;
    bool wavHeader = true;
    int wavFormat = -1; // position in the offered WAV formats; -1: the encoder's own
    int apeLevel = 0;
    int wmaCodec = 0;
    int wmaFormat = 0;
};

class EncoderPanels : public QObject {
    Q_OBJECT
public:
    // Builds the controls on `window` (geometry in twips from the window's layout).
    explicit EncoderPanels(QWidget* window);

    // Set-up of a re-initialisation, in the order WAV, MP3, APE, WMA; then shows the panel of
    // the selected tab.
    void setUp(const Encoders& encoders);
    void showPanel();
    // The selected tab's key: "MP3", "WAV", "APE" or "WMA".
    QString selectedKey() const;
    // The encoder of the selected tab.
    std::shared_ptr<cd::AudioEncoder> selectedEncoder() const;
    // The choices the panels show, and applying them (each applied to its encoder as the
    // user's choice is).
    PanelChoices choices() const;
    void apply(const PanelChoices& choices);

    QTabBar* tabEncoders = nullptr;
    QWidget* picEncMP3 = nullptr;
    QWidget* picEncWAV = nullptr;
    QWidget* picEncAPE = nullptr;
    QWidget* picEncWMA = nullptr;
    QComboBox* cboMP3Bit = nullptr;
    QComboBox* cboMP3VBRBit = nullptr;
    QComboBox* cboMP3VBRQ = nullptr;
    QCheckBox* chkMP3VBR = nullptr;
    QLabel* lblWAVFormat = nullptr;
    QCheckBox* chkWAVWriteHdr = nullptr;
    QPushButton* cmdWAVChangeFmt = nullptr;
    QComboBox* cboAPELevel = nullptr;
    QComboBox* cboWMACodecs = nullptr;
    QComboBox* cboWMAFormat = nullptr;

private:
    void buildMp3(QWidget* window);
    void buildWav(QWidget* window);
    void buildApe(QWidget* window);
    void buildWma(QWidget* window);
    void refreshWavLabel();
    void changeWavFormat();
    void wmaCodecChosen(int codec);
    void wmaFormatChosen(int format);

    QWidget* m_window = nullptr;
    Encoders m_encoders;
};

} // namespace sonvera::discora
