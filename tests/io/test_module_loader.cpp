#include "io/module_loader.h"
#include "io/wave_output.h"
#include "qt_printers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace quillmark {
namespace {

bool touch(const QString &path)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly);
}

TEST(ModuleLoader, FoldersAreTheProgramsOwn)
{
    const QStringList folders = moduleFolders();
    ASSERT_GE(folders.size(), 2);
    EXPECT_EQ(folders.front(), QCoreApplication::applicationDirPath());
    for (const QString &folder : folders)
        EXPECT_FALSE(QDir::isRelativePath(folder)) << folder.toStdString();
    EXPECT_EQ(
        std::count_if(folders.begin(), folders.end(),
                      [](const QString &f) { return f.endsWith(QLatin1String("/quillmark")); }),
        1)
        << "the installation's module folder";
}

// Only the module's own file name, directly in one of the folders, counts: not a library of
// another spelling, not one in a subfolder such as the dynamic loader's hardware folders, and no
// folder given relative to wherever the program was started from.
TEST(ModuleLoader, FindsTheModuleOnlyWhereItBelongs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = QStringLiteral("quillmark_wave_output");
    const QString file = moduleFileName(name);
    const QString planted = dir.filePath(QStringLiteral("planted"));
    ASSERT_TRUE(touch(planted + "/haswell/" + file));
    ASSERT_TRUE(touch(planted + "/glibc-hwcaps/x86-64-v3/" + file));
    ASSERT_TRUE(touch(planted + "/lib" + file));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder/" + file))); // a folder of that name
    ASSERT_TRUE(touch(dir.filePath("own/" + file)));
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    ASSERT_TRUE(touch(dir.filePath("relative/" + file)));

    EXPECT_EQ(findModule(name, {planted, dir.filePath("folder"), QStringLiteral("relative")}),
              QString());
    EXPECT_EQ(findModule(name, {planted, QStringLiteral("relative"), dir.filePath("own"),
                                dir.filePath("relative")}),
              dir.filePath("own/" + file));
    QDir::setCurrent(QCoreApplication::applicationDirPath());
}

// A library of the module's name in a hardware subfolder of the module's folder is what the
// dynamic loader, and QLibrary even for an absolute path, would try first on this processor.
TEST(ModuleLoader, LoadsExactlyTheFileItFound)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = moduleFileName(QStringLiteral("quillmark_probe"));
    const QString own = dir.filePath(file);
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLMARK_PROBE_OWN), own));
    for (const char *sub :
         {"haswell", "glibc-hwcaps/x86-64-v3", "glibc-hwcaps/x86-64-v2", "x86_64", "tls"}) {
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QLatin1StringView(sub))));
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(QUILLMARK_PROBE_PLANTED),
                        dir.filePath(QStringLiteral("%1/%2").arg(QLatin1StringView(sub), file))));
    }
    ASSERT_EQ(findModule(QStringLiteral("quillmark_probe"), {dir.path()}), own);

    QString error;
    const auto probe =
        reinterpret_cast<int (*)()>(loadModuleSymbol(own, "quillmark_probe_module", &error));
    ASSERT_NE(probe, nullptr) << error.toStdString();
    EXPECT_EQ(probe(), 1) << "a planted library was loaded instead of the module";

    EXPECT_EQ(loadModuleSymbol(file, "quillmark_probe_module", &error), nullptr)
        << "a bare name would go through the search path";
}

#ifdef _WIN32
// Windows plays sounds through winmm and prints from within the program, so it has no modules of
// its own: one asked for is not found, and the error names the file and where it was looked for.
TEST(ModuleLoader, NoModulesOnWindows)
{
    for (const char *name : {"quillmark_wave_output", "quillmark_print_output"}) {
        QString error;
        EXPECT_EQ(resolveModuleSymbol(QLatin1String(name), "f", &error), nullptr) << name;
        EXPECT_TRUE(error.startsWith(QLatin1String(name) + QLatin1String(".dll is in none of ")))
            << error.toStdString();
        EXPECT_TRUE(error.contains(QCoreApplication::applicationDirPath())) << error.toStdString();
    }
}
#else
TEST(ModuleLoader, LoadsTheSoundModuleOfThisBuild)
{
    QString error;
    EXPECT_NE(
        resolveModuleSymbol(QStringLiteral("quillmark_wave_output"), kCreateWaveOutput, &error),
        nullptr)
        << error.toStdString();
    EXPECT_EQ(resolveModuleSymbol(QStringLiteral("quillmark_no_such_module"), "f", &error),
              nullptr);
    EXPECT_TRUE(error.contains(moduleFileName(QStringLiteral("quillmark_no_such_module"))))
        << error.toStdString();
}
#endif

} // namespace
} // namespace quillmark
