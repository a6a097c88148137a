#pragma once
// File and folder dialogs of every program, with one seam through which tests give the
// user's answer; and the message-box handler for Messages.h.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace sonvera {

struct FileDialogRequest {
    // OpenMany: several existing files; the answer gives their paths one per line.
    enum class Kind { Open, Save, PickOpen, Folder, OpenMany };
    Kind kind = Kind::Open;
    QString title;
    QString startFolder;
    QString filter; // "MP3 Audio(*.mp3)|*.mp3|WAVE Files(*.wav)|*.wav"
    QString defExt;
    QString proposedName;
};

// Returns the chosen path, or nothing for a cancelled dialog.
using FileDialogAnswerer = std::function<std::optional<QString>(const FileDialogRequest&)>;
// Tests install an answerer; an empty one brings back the real dialogs.
void setFileDialogAnswerer(FileDialogAnswerer answerer);

// Makes Messages.h show modal QMessageBoxes (programs call it in main()).
void useMessageBoxes();

// "desc|pattern|desc|pattern" as Qt name filters ("desc (pattern)"); ";" between patterns
// becomes a space and "*.*" (every file) becomes "*". An empty text gives every file.
QStringList qtNameFilters(const QString& filter);

// The open and save dialogs behind text properties.
class CCommonDialogs {
public:
    void Init(QWidget* owner) { Form = owner; }
    bool ShowOpen();     // one existing file; starts in the current folder
    bool ShowOpenMany(); // as ShowOpen, several files at once: FileNames, FileName the first
    bool ShowSave();     // starts in Path, or the install folder when Path is empty or missing,
                         // offering FileName's name; titled "Save"; no overwrite question (the
                         // caller asks); a name typed without extension gets the chosen filter's

    QWidget* Form = nullptr;
    QString Filter;
    QString Title;
    QString DefExt;
    QString FileName;
    QStringList FileNames;
    QString FileTitle;
    QString Path;
};

// A plain open dialog: folder (install folder when empty or missing), filter as above.
QString PickOpenFile(QWidget* owner, const QString& title, const QString& folder,
                     const QString& filter);

// The folder browser: the chosen folder, or an empty text when cancelled. It opens at
// `startFolder` (the current choice), or at its nearest folder that exists.
QString BrowseForFolder(QWidget* owner,
                        const QString& title = QStringLiteral("Please select a folder:"),
                        const QString& startFolder = QString());

} // namespace sonvera
