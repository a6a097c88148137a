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
