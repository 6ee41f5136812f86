#pragma once

#include <QByteArray>
#include <QString>

namespace quillmark {

// The bytes of a small file, read from a path the player named. The file is opened once and its
// type is checked on what was opened, so a file swapped for a pipe, a device or a link between a
// look and the open can neither block the program nor lead it elsewhere.
struct FileBytes {
    enum class Fault {
        None,
        Folder,     // a folder, not a file
        NotPlain,   // a pipe, a device, a socket: nothing a plan is kept in
        Link,       // a symbolic link or a junction, which is not followed
        TooLarge,   // more bytes than the caller reads
        Unreadable, // the system refused: `reason` says why ("No such file or directory")
    };
    Fault fault = Fault::None;
    QByteArray bytes;
    QString reason;
    bool ok() const { return fault == Fault::None; }
};

// Reads the whole file at `path` when it holds at most `cap` bytes. Outside Windows it is opened
// with O_NONBLOCK (a pipe does not wait for a writer) and O_NOFOLLOW, and fstat() tells its type;
// on Windows the handle is opened with FILE_FLAG_OPEN_REPARSE_POINT and its type and attributes
// are asked of the handle.
//
// A name the system cannot show in letters (bytes that are not UTF-8, which Qt shows as U+FFFD)
// is still found: each part of the path that holds U+FFFD is matched against the entries of its
// folder as Qt shows them, and the entry's own bytes are opened when exactly one matches.
FileBytes readFileBytes(const QString &path, qsizetype cap);

} // namespace quillmark
