#pragma once

#include <QFunctionPointer>
#include <QString>
#include <QStringList>

namespace quillmark {

// The program's own modules (the sound output and the printing support, each bringing a large
// part of Qt with it) are loaded when first needed, and only from folders of the program's own,
// by absolute path: never through the library search path, where a library planted in a run
// path or one of its hardware subfolders would be found first.

// The folders looked in, in order: the program's own folder, the folder an installation puts
// the modules in, and the build tree's (where tests and benchmarks run).
QStringList moduleFolders();

// The file name of module `name` on this platform ("quillmark_wave_output.so").
QString moduleFileName(const QString &name);

// The absolute path of module `name` in the first of `folders` that holds it as a regular file;
// empty when none does. Relative folders are skipped, and nothing below a folder is searched.
QString findModule(const QString &name, const QStringList &folders = moduleFolders());

// Loads module `name` from the path findModule gives and resolves `symbol` in it; nullptr when
// the module is missing, cannot be loaded or lacks the symbol (`error` then says which). The
// module stays loaded for the rest of the program.
QFunctionPointer resolveModuleSymbol(const QString &name, const char *symbol,
                                     QString *error = nullptr);

// The same for the module file at `absolutePath`, exactly that file. (QLibrary is not used: given
// an absolute path it still tries a "haswell" subfolder of it first on processors that have
// those instructions.)
QFunctionPointer loadModuleSymbol(const QString &absolutePath, const char *symbol,
                                  QString *error = nullptr);

} // namespace quillmark
