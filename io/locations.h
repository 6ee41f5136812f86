#pragma once

#include <QString>
#include <QStringList>

namespace quillmark {

// Where the program keeps the player's plans and finds the documents it comes with. Every
// function takes the program's folder (QCoreApplication::applicationDirPath(), or a test's
// temporary folder) and works it out again on each call, so a folder that becomes writable or a
// document put in place while the program runs is seen at once.

// Whether this process can create files in `folder`. False for a folder that does not exist.
bool canWriteIn(const QString &folder);

// The plans folder of a player who cannot write the program's folder: "Quillmark" in the
// documents folder (QStandardPaths::DocumentsLocation, ~/Documents unless the desktop names
// another). It may not exist yet. Empty when the system names no documents folder.
QString userPlansFolder();

// Whether `programDir` is a copy of the program that the player keeps as their own, which holds
// the player's plans beside it: a folder this process may write, that belongs to the player, and
// that is neither an installation nor a build tree. An installation is one whose data folder
// share/quillmark lies beside it as installed, or one in the folders programs are installed in
// (/usr, /opt, ...; Program Files, the Windows folder and %LOCALAPPDATA%\Programs): there even
// root, who may write anything, keeps plans in the documents folder, so that removing the program
// never takes a plan along. A build tree is recognised by CMake's cache in the folder or the one
// above it, so that `make clean` never takes a plan along either.
bool isOwnCopy(const QString &programDir);

// Where plans are saved and where File > Open starts: the program's folder for a copy of the
// player's own (isOwnCopy), as for one run from its own folder or the unpacked Windows zip;
// otherwise userPlansFolder(), which may not exist yet.
QString plansFolder(const QString &programDir);

struct FolderResult {
    QString path;    // the plans folder, ready to write into, when ok
    QString message; // otherwise why it cannot be used, ready to show the player
    bool ok() const { return message.isEmpty(); }
};

// The plans folder as plansFolder() gives it, created (with any missing parents) when it is
// not there yet. Call it when a plan is about to be saved, not before: nothing is created for a
// player who never saves.
FolderResult preparePlansFolder(const QString &programDir);

// The folders where the documents that come with the program (the guides, suck.txt,
// stats.htm) are looked for, in order: the program's folder; then, outside Windows, the
// installed data folder share/quillmark, first as it lies from the program's folder (so an
// unpacked or moved installation works) and then where the build was configured to install it.
// Each folder is named once, as a clean absolute path.
QStringList documentFolders(const QString &programDir);

struct DocumentLookup {
    QString path;         // the first regular file of that name in documentFolders(); empty if none
    QStringList searched; // documentFolders(), for the message that tells where it was looked for
    bool found() const { return !path.isEmpty(); }
};

DocumentLookup findDocument(const QString &programDir, const QString &name);

} // namespace quillmark
