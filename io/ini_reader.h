#pragma once

#include <QByteArrayView>
#include <QString>

namespace quillmark {

// One value of an INI file, read the way Windows reads a private profile string:
// - section and key are matched without regard to case; only the first section of that name is
//   searched, and the first line with that key wins;
// - blanks (spaces, tabs) around section name (inside its brackets too), key and value are
//   ignored, one pair of matching quotes around the value is removed;
// - the value is cut to bufferSize - 1 characters (49 for a buffer of 50);
// - a missing file, section or key, or a key line without '=', gives the default (with its
//   trailing spaces removed, cut the same way).
// Lines end in LF, CRLF or CR; lines beginning with ';' are comments. A bufferSize below 1
// gives the empty text.
//
// On Windows this is GetPrivateProfileStringA itself. Elsewhere the file is read only when it
// is a regular file, and only its first kIniReadLimit bytes: the game service's file is a few
// hundred bytes, and a broken or hostile one must not stall start-up.
QString readIniString(const QString &file, const QString &section, const QString &key,
                      const QString &defaultValue, int bufferSize);

// Our own reader of those rules, the one readIniString uses elsewhere than on Windows: the file is
// read only when it is a regular file, and only its first kIniReadLimit bytes. Built on Windows
// too, where tests hold it against the system's.
QString readIniFile(const QString &file, const QString &section, const QString &key,
                    const QString &defaultValue, int bufferSize);

// The same rules over the file's bytes, without touching the disk. A UTF-8 or UTF-16 byte order
// mark is honoured; text without one is read as UTF-8 when valid, else as Windows-1252 (the
// Windows code page the game service writes in). Reading valid UTF-8 as UTF-8 is where this
// reader differs from Windows', on purpose: such a file was edited on Linux.
QString parseIniString(QByteArrayView data, const QString &section, const QString &key,
                       const QString &defaultValue, int bufferSize);

inline constexpr qsizetype kIniReadLimit = 4 * 1024 * 1024;

} // namespace quillmark
