#include "io/module_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace quillmark {

QStringList moduleFolders()
{
    QStringList folders{QCoreApplication::applicationDirPath()};
#ifdef QUILLMARK_MODULE_INSTALL_DIR
    folders << QStringLiteral(QUILLMARK_MODULE_INSTALL_DIR);
#endif
#if defined(QUILLMARK_MODULE_DIR) && defined(QUILLMARK_BUILD_DIR)
    // The build tree's folder serves the tests and benchmarks that run inside the build tree,
    // and nothing else: an installed copy of the program never looks there, so a module planted
    // in a build folder left behind (under /tmp, say) is never loaded into it.
    const QString buildDir = QDir::cleanPath(QStringLiteral(QUILLMARK_BUILD_DIR)) + u'/';
    if (QDir::cleanPath(QCoreApplication::applicationDirPath()).append(u'/').startsWith(buildDir))
        folders << QStringLiteral(QUILLMARK_MODULE_DIR);
#endif
    return folders;
}

QString moduleFileName(const QString &name)
{
#ifdef QUILLMARK_MODULE_SUFFIX
    return name + QStringLiteral(QUILLMARK_MODULE_SUFFIX);
#elif defined(_WIN32)
    return name + QStringLiteral(".dll");
#else
    return name + QStringLiteral(".so");
#endif
}

QString findModule(const QString &name, const QStringList &folders)
{
    for (const QString &folder : folders) {
        if (folder.isEmpty() || QDir::isRelativePath(folder))
            continue;
        const QFileInfo file(QDir(folder).filePath(moduleFileName(name)));
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

QFunctionPointer resolveModuleSymbol(const QString &name, const char *symbol, QString *error)
{
    const QString path = findModule(name);
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 is in none of %2")
                         .arg(moduleFileName(name), moduleFolders().join(QStringLiteral(", ")));
        return nullptr;
    }
    return loadModuleSymbol(path, symbol, error);
}

QFunctionPointer loadModuleSymbol(const QString &absolutePath, const char *symbol, QString *error)
{
    auto failed = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(absolutePath), why);
        return QFunctionPointer(nullptr);
    };
    if (QDir::isRelativePath(absolutePath))
        return failed(QStringLiteral("not an absolute path"));
#ifdef _WIN32
    // The full path, and its own folder first for the module's dependencies.
    HMODULE module =
        LoadLibraryExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(absolutePath).utf16()),
                       nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module)
        return failed(QStringLiteral("cannot be loaded (error %1)").arg(GetLastError()));
    if (auto found = reinterpret_cast<QFunctionPointer>(GetProcAddress(module, symbol)))
        return found;
    return failed(QStringLiteral("has no %1").arg(QLatin1String(symbol)));
#else
    // A name with a slash in it: the dynamic loader opens that file and searches nowhere.
    void *module = dlopen(QFile::encodeName(absolutePath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return failed(QString::fromLocal8Bit(dlerror()));
    if (auto found = reinterpret_cast<QFunctionPointer>(dlsym(module, symbol)))
        return found;
    return failed(QStringLiteral("has no %1").arg(QLatin1String(symbol)));
#endif
}

} // namespace quillmark
