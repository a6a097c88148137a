/*
 * Every file and folder dialog runs through ask(): an answerer set with setFileDialogAnswerer
 * takes the request first, and otherwise a real Qt dialog opens, but only when the application
 * object is a QApplication. The CCommonDialogs methods and the two free pickers each fill a
 * FileDialogRequest and call ask. They cut the answer at its first NUL, and the class methods then
 * spread the chosen path into FileName, FileTitle and Path. Pipe-separated filters become Qt name
 * filters through qtNameFilters. Messages reach showMessageBox once useMessageBoxes has installed
 * it, and without widgets they fall back to standard error.
 */
#include "Dialogs.h"

#include "InstallPaths.h"
#include "Messages.h"
#include "PathHelpers.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>

#include <cstdio>

namespace sonvera {
namespace {

// The answerer lives in a function-local static, so it exists from first use on and stays empty,
// meaning no answerer, until setFileDialogAnswerer gives it one.
FileDialogAnswerer& answerer() {
    static FileDialogAnswerer a;
    return a;
}

// Only a QApplication can show widgets. Under a QCoreApplication or a QGuiApplication, or before
// any application object exists, this is false and file dialogs count as cancelled.
bool haveWidgets() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Keeps the text before the first NUL character, so "a.mp3\0rest" gives "a.mp3"; text without a
// NUL comes back whole.
QString cutAtNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

// The starting folder of the save dialog and the plain open dialog: the given folder with a
// "/" at its end, or the install folder when none is given or it does not exist.
QString startFolderFor(const QString& folder) {
    // A blank or whitespace-only folder starts in the install folder rather than in the current
    // one.
    if (folder.trimmed().isEmpty()) {
        return installFolder();
    }
    // Example: "/music" becomes "/music/" when that folder exists, while a "/gone" that does not
    // exist gives the install folder.
    QString withSlash = folder;
    if (!withSlash.endsWith(u'/')) {
        withSlash += u'/';
    }
    return QFileInfo(withSlash).isDir() ? withSlash : installFolder();
}

// The folder of a chosen file: up to, not including, its last "/" ("/" for a file at the
// root, so that the folder stays a usable path).
QString folderOf(const QString& path) {
    // Examples: "/music/a.mp3" gives "/music", "/a.mp3" gives "/", and a bare "a.mp3" without any
    // slash gives an empty folder.
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0) {
        return {};
    }
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// Builds a modal QFileDialog from the request. Save asks for any name and raises no overwrite
// question, OpenMany asks for several existing files, and the other kinds ask for one existing
// file. Returns nothing on cancel or when nothing was chosen.
std::optional<QString> showFileDialog(QWidget* owner, const FileDialogRequest& request) {
    QFileDialog dialog(owner, request.title);
    dialog.setNameFilters(qtNameFilters(request.filter));
    if (request.kind == FileDialogRequest::Kind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.kind == FileDialogRequest::Kind::OpenMany
                               ? QFileDialog::ExistingFiles
                               : QFileDialog::ExistingFile);
    }
    if (!request.defExt.isEmpty()) {
        dialog.setDefaultSuffix(request.defExt);
    }
    dialog.setDirectory(request.startFolder);
    // The proposed name is trimmed first, and a blank one leaves the name field as the dialog
    // starts it.
    if (!request.proposedName.trimmed().isEmpty()) {
        dialog.selectFile(request.proposedName.trimmed());
    }
    if (request.kind == FileDialogRequest::Kind::Save) {
        // A name typed without an extension gets the one of the filter chosen.
        const auto followFilter = [&dialog](const QString& nameFilter) {
            // Takes the extension of the filter's first "*.ext" pattern, so "MP3 Audio (*.mp3
            // *.mp2)" gives "mp3". A "*" filter matches nothing and clears the default suffix, and
            // names are then kept as typed.
            static const QRegularExpression firstPattern(QStringLiteral("\\*\\.(\\w+)"));
            const auto match = firstPattern.match(nameFilter);
            dialog.setDefaultSuffix(match.hasMatch() ? match.captured(1) : QString());
        };
        // Applied once for the filter shown at the start and again on every filter change, so the
        // default suffix follows the filter currently chosen.
        followFilter(dialog.selectedNameFilter());
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    if (request.kind == FileDialogRequest::Kind::Save) {
        // The dialog's own reading of the typed text takes double quotes as separators of
        // several names; a saved file has one name, quotes and all.
        if (const auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            QString typed = edit->text().trimmed();
            if (!typed.isEmpty()) {
                // Example: "song" with the MP3 filter chosen becomes "song.mp3" and then, being
                // relative, that name inside the dialog's current folder. "song.wav" keeps its own
                // extension.
                if (QFileInfo(typed).suffix().isEmpty() && !dialog.defaultSuffix().isEmpty()) {
                    typed += u'.' + dialog.defaultSuffix();
                }
                return QFileInfo(typed).isAbsolute() ? typed
                                                     : dialog.directory().absoluteFilePath(typed);
            }
        }
    }
    const QStringList chosen = dialog.selectedFiles();
    // An empty list, or an empty first entry, is treated like a cancel.
    if (chosen.isEmpty() || chosen.first().isEmpty()) {
        return std::nullopt;
    }
    if (request.kind == FileDialogRequest::Kind::OpenMany) {
        // Several files travel as one text, one path per line, which ShowOpenMany splits again.
        return chosen.join(u'\n');
    }
    return chosen.first();
}

// `path` when it is a folder, else its nearest parent that is one (a chosen output folder is
// made only when first used); an empty text when there is none.
QString nearestFolder(const QString& path) {
    // An empty path hands the folder browser an empty start folder.
    if (path.isEmpty()) {
        return {};
    }
    // Relative paths are resolved against the current folder, and the loop climbs one parent at a
    // time. Example: "/music/new/out" with only "/music" existing gives "/music". The loop stops
    // with an empty text once a parent equals the path itself.
    QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder) {
            return {};
        }
        folder = parent;
    }
    return folder;
}

// The seam first; the real dialog only when no answerer is set and widgets can be shown.
std::optional<QString> ask(QWidget* owner, const FileDialogRequest& request) {
    // A set answerer is asked even when widgets exist, so tests never see a real dialog.
    if (answerer()) {
        return answerer()(request);
    }
    if (!haveWidgets()) {
        return std::nullopt; // a dialog that cannot be shown counts as cancelled
    }
    // Folder requests use the static folder picker, which starts at the nearest existing folder of
    // the start folder. An empty choice counts as cancelled.
    if (request.kind == FileDialogRequest::Kind::Folder) {
        const QString folder = QFileDialog::getExistingDirectory(
            owner, request.title, nearestFolder(request.startFolder));
        return folder.isEmpty() ? std::nullopt : std::optional<QString>(folder);
    }
    return showFileDialog(owner, request);
}

QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::None:
        return QMessageBox::NoIcon;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return QMessageBox::Ok;
    case MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// What closing the box without a button means: the "no" answer of its buttons.
MessageAnswer dismissed(MessageButtons buttons) {
    // Example: a Yes/No box closed from its title bar answers No, while a single OK box answers
    // Ok.
    switch (buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Cancel;
    }
    return MessageAnswer::Ok;
}

MessageAnswer showMessageBox(const MessageRequest& request) {
    if (!haveWidgets()) {
        // Without widgets the message is printed to standard error as "[title] text", and the run
        // goes on as if the user agreed: Yes for the yes/no boxes and Ok for the rest.
        std::fprintf(stderr, "[%s] %s\n", qPrintable(request.title), qPrintable(request.text));
        return request.buttons == MessageButtons::YesNo ||
                       request.buttons == MessageButtons::YesNoCancel
                   ? MessageAnswer::Yes
                   : MessageAnswer::Ok;
    }
    // The box is modal over whichever window is active, and has no owner when none is.
    QMessageBox box(boxIcon(request.icon), request.title, request.text, boxButtons(request.buttons),
                    QApplication::activeWindow());
    switch (box.exec()) {
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    // Any other return code takes the buttons' "no" answer from dismissed().
    default:
        return dismissed(request.buttons);
    }
}

} // namespace

void setFileDialogAnswerer(FileDialogAnswerer a) {
    // Moving in an empty function clears the seam and brings back the real dialogs.
    answerer() = std::move(a);
}

void useMessageBoxes() {
    // Hands showMessageBox to setMessageHandler, so messages raised after this call show as modal
    // boxes.
    setMessageHandler(showMessageBox);
}

QStringList qtNameFilters(const QString& filter) {
    // The parts alternate between description and patterns, and a trailing description without
    // patterns is skipped by the pair loop. Example: "MP3 Audio(*.mp3)|*.mp3" gives "MP3 Audio
    // (*.mp3)", and "Any|*.mp3;*.*" gives "Any (*.mp3 *)". The empty text's "*.*|*.*" gives "*.*
    // (*)".
    const QString text = filter.trimmed().isEmpty() ? QStringLiteral("*.*|*.*") : filter;
    const QStringList parts = text.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts.at(i + 1).split(u';', Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            if (!pattern.isEmpty()) {
                patterns << (pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern);
            }
        }
        // A pair whose pattern part holds only blanks and semicolons adds no filter.
        if (patterns.isEmpty()) {
            continue;
        }
        const QString joined = patterns.join(u' ');
        QString description = parts.at(i).trimmed();
        // A description that already shows its patterns ("MP3 Audio(*.mp3)") shows them once.
        const QString shown = u'(' + parts.at(i + 1).trimmed() + u')';
        // The size check keeps a description made of nothing but the bracketed patterns, so it is
        // never cut down to an empty text.
        if (description.endsWith(shown) && description.size() > shown.size()) {
            description.chop(shown.size());
            description = description.trimmed();
        }
        // With an empty description the patterns stand alone, so "|*.wav" gives "*.wav".
        out << (description.isEmpty() ? joined
                                      : description + QStringLiteral(" (") + joined + u')');
    }
    // When no pair yields any pattern, a single "*" filter still shows every file.
    if (out.isEmpty()) {
        out << QStringLiteral("*");
    }
    return out;
}

// On a cancel or an empty answer, FileName, FileTitle and Path keep their old values. Otherwise
// all three are set from the one chosen path.
bool CCommonDialogs::ShowOpen() {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    // Title and FileName are cut at a NUL before use, as the answer is afterwards.
    request.title = cutAtNul(Title);
    request.startFolder = QDir::currentPath();
    request.filter = Filter;
    request.defExt = DefExt;
    request.proposedName = cutAtNul(FileName);
    const auto chosen = ask(Form, request);
    if (!chosen || cutAtNul(*chosen).isEmpty()) {
        return false;
    }
    FileName = cutAtNul(*chosen);
    FileTitle = FileNameOfPath(FileName);
    Path = folderOf(FileName);
    return true;
}

bool CCommonDialogs::ShowOpenMany() {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::OpenMany;
    request.title = cutAtNul(Title);
    request.startFolder = QDir::currentPath();
    request.filter = Filter;
    request.defExt = DefExt;
    const auto chosen = ask(Form, request);
    // FileNames is cleared before the answer is read, so a cancel leaves it empty while FileName,
    // FileTitle and Path keep their old values.
    FileNames.clear();
    if (chosen) {
        for (const QString& name : chosen->split(u'\n', Qt::SkipEmptyParts)) {
            if (!cutAtNul(name).isEmpty()) {
                FileNames << cutAtNul(name);
            }
        }
    }
    if (FileNames.isEmpty()) {
        return false;
    }
    // The single-file fields describe the first chosen file, in the order the answer lists the
    // files.
    FileName = FileNames.first();
    FileTitle = FileNameOfPath(FileName);
    Path = folderOf(FileName);
    return true;
}

bool CCommonDialogs::ShowSave() {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.title = QStringLiteral("Save");
    // Starts in Path when it names an existing folder, and otherwise in the install folder.
    request.startFolder = startFolderFor(cutAtNul(Path));
    request.filter = Filter.trimmed().isEmpty() ? QStringLiteral("*.*|*.*") : Filter;
    // A name the caller proposes is offered in the dialog, without its folder.
    request.proposedName = FileNameOfPath(cutAtNul(FileName));
    const auto chosen = ask(Form, request);
    if (!chosen || cutAtNul(*chosen).isEmpty()) {
        return false;
    }
    FileName = cutAtNul(*chosen);
    FileTitle = FileNameOfPath(FileName);
    Path = folderOf(FileName);
    return true;
}

// Returns the chosen path cut at a NUL, or an empty text when the dialog was cancelled or widgets
// are missing.
QString PickOpenFile(QWidget* owner, const QString& title, const QString& folder,
                     const QString& filter) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::PickOpen;
    request.title = title;
    request.startFolder = startFolderFor(folder);
    request.filter = filter.trimmed().isEmpty() ? QStringLiteral("*.*|*.*") : filter;
    const auto chosen = ask(owner, request);
    return chosen ? cutAtNul(*chosen) : QString();
}

QString BrowseForFolder(QWidget* owner, const QString& title, const QString& startFolder) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Folder;
    request.title = title;
    // The start folder is passed on as given, and ask() narrows it to its nearest existing folder.
    request.startFolder = startFolder;
    const auto chosen = ask(owner, request);
    return chosen ? cutAtNul(*chosen) : QString();
}

} // namespace sonvera
