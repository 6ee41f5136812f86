#include "io/locations.h"
#include "io/plan_file.h"
#include "qt_printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace quillmark {
namespace {

#ifdef _WIN32

// On Windows the plans and the documents stay beside the program unless its folder is closed.
TEST(Locations, BesideTheProgram)
{
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    EXPECT_TRUE(canWriteIn(program.path()));
    EXPECT_FALSE(canWriteIn(program.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(canWriteIn(QString()));
    EXPECT_EQ(plansFolder(program.path()), program.path());
    EXPECT_EQ(documentFolders(program.path()), QStringList{program.path()});
    EXPECT_TRUE(QDir(program.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty())
        << "the check leaves nothing behind";

    const FolderResult prepared = preparePlansFolder(program.path());
    EXPECT_TRUE(prepared.ok()) << prepared.message.toStdString();
    EXPECT_EQ(prepared.path, program.path());

    const QString suck = program.filePath(QStringLiteral("suck.txt"));
    ASSERT_TRUE(QFile(suck).open(QIODevice::WriteOnly));
    EXPECT_FALSE(canWriteIn(suck)) << "a file, not a folder";
    ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("stats.htm"))); // not a document
    const struct {
        const char *name;
        QString expected;
    } cases[] = {{"suck.txt", suck}, {"guidec.txt", {}}, {"stats.htm", {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DocumentLookup lookup = findDocument(program.path(), QLatin1String(c.name));
        EXPECT_EQ(lookup.path, c.expected);
        EXPECT_EQ(lookup.searched, QStringList{program.path()});
    }
}

// A program folder that cannot be written (Program Files, for a player who is no administrator)
// sends the plans to Quillmark in the documents folder, made on the first save. Wine enforces no
// access lists, so here the program folder is one that is not there.
TEST(Locations, ClosedProgramFolderSendsThePlansToTheDocumentsFolder)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_FALSE(documents.isEmpty());
    const QString plans = QDir(documents).filePath(QStringLiteral("Quillmark"));
    if (QFileInfo::exists(plans))
        GTEST_SKIP() << "a player's plans are in " << plans.toStdString() << "; left alone";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString program = root.filePath(QStringLiteral("Program Files/Quillmark"));
    ASSERT_FALSE(canWriteIn(program));
    EXPECT_EQ(userPlansFolder(), plans);
    EXPECT_EQ(plansFolder(program), plans);
    EXPECT_FALSE(QFileInfo::exists(plans)) << "made on the first save only";

    // A file where the folder would be is reported, and left as it is.
    {
        QFile blocker(plans);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    const FolderResult blocked = preparePlansFolder(program);
    EXPECT_FALSE(blocked.ok());
    EXPECT_TRUE(blocked.message.startsWith(QStringLiteral("The plan could not be saved")));
    EXPECT_TRUE(blocked.message.contains(QDir::toNativeSeparators(plans)))
        << blocked.message.toStdString();
    EXPECT_TRUE(QFileInfo(plans).isFile());
    ASSERT_TRUE(QFile::remove(plans));

    for (int save = 1; save <= 2; ++save) {
        const FolderResult prepared = preparePlansFolder(program);
        ASSERT_TRUE(prepared.ok()) << save << ": " << prepared.message.toStdString();
        EXPECT_EQ(prepared.path, plans);
        const QString path = planFilePath(prepared.path, QStringLiteral("Ann.txt"));
        EXPECT_TRUE(writePlanFile(path, "Ann the Magician\r\n\r\n").ok);
        EXPECT_TRUE(QFileInfo(path).isFile());
    }
    EXPECT_TRUE(QDir(plans).removeRecursively());
}

// Where the installer puts the program (%LOCALAPPDATA%\Programs, which the player may write) and
// a build tree keep no plans: they go to the documents folder.
TEST(Locations, InstalledOrBuiltProgramSendsThePlansToTheDocumentsFolder)
{
    const QString programs = QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA")) +
                             QStringLiteral("/Programs");
    ASSERT_TRUE(QDir().mkpath(programs));
    QTemporaryDir installed(programs + QStringLiteral("/Quillmark-XXXXXX"));
    QTemporaryDir build;
    ASSERT_TRUE(installed.isValid());
    ASSERT_TRUE(build.isValid());
    ASSERT_TRUE(QDir(build.path()).mkdir(QStringLiteral("app")));
    ASSERT_TRUE(QFile(build.filePath(QStringLiteral("CMakeCache.txt"))).open(QIODevice::WriteOnly));
    for (const QString &folder : {installed.path(), build.filePath(QStringLiteral("app"))}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_TRUE(canWriteIn(folder));
        EXPECT_FALSE(isOwnCopy(folder));
        EXPECT_EQ(plansFolder(folder), userPlansFolder());
    }
}

#else

constexpr auto kRead = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::ExeOwner |
                       QFile::ExeGroup | QFile::ExeOther;
constexpr auto kReadWrite = kRead | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;

// Root may write into any folder, so a test run as root checks the folders as the unprivileged
// user "nobody" instead, as the player who cannot write /usr/bin would. Only the effective user
// changes; the saved one lets it come back.
class AsUnprivilegedUser {
public:
    AsUnprivilegedUser()
    {
        if (geteuid() != 0)
            return;
        m_dropped = setegid(65534) == 0 && seteuid(65534) == 0;
    }
    ~AsUnprivilegedUser()
    {
        if (m_dropped) {
            [[maybe_unused]] const int u = seteuid(0);
            [[maybe_unused]] const int g = setegid(0);
        }
    }
    bool ok() const { return geteuid() != 0; }
    AsUnprivilegedUser(const AsUnprivilegedUser &) = delete;
    AsUnprivilegedUser &operator=(const AsUnprivilegedUser &) = delete;

private:
    bool m_dropped = false;
};

class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_old = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    std::optional<QByteArray> m_old;
};

// A throw-away file system: an installed program in usr/bin, its data in usr/share/quillmark,
// and the player's home, which the player's desktop settings and documents folder live in.
class Locations : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // Every folder on the way must be open to the unprivileged user.
        QFile::setPermissions(m_root.path(), kRead | QFile::WriteOwner);
        home = make(QStringLiteral("home"), kReadWrite);
        program = make(QStringLiteral("usr/bin"), kRead);
        data = make(QStringLiteral("usr/share/quillmark"), kRead);
        m_home.emplace("HOME", QFile::encodeName(home));
        m_config.emplace("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));
    }

    QString make(const QString &relative, QFileDevice::Permissions permissions)
    {
        const QString path = m_root.filePath(relative);
        QDir().mkpath(path);
        QFile::setPermissions(path, permissions);
        return path;
    }

    static void touch(const QString &path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    }

    QString documentsPlans() const { return home + "/Documents/Quillmark"; }

    QTemporaryDir m_root;
    std::optional<ScopedEnv> m_home, m_config;
    QString home, program, data;
};

TEST_F(Locations, CanWriteIn)
{
    const QString writable = make(QStringLiteral("opt/mine"), kReadWrite);
    const QString file = writable + "/plan.txt";
    touch(file);
    AsUnprivilegedUser user;
    ASSERT_TRUE(user.ok());
    EXPECT_TRUE(canWriteIn(writable));
    EXPECT_FALSE(canWriteIn(program)) << "read-only";
    EXPECT_FALSE(canWriteIn(m_root.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(canWriteIn(file)) << "a file, not a folder";
    EXPECT_FALSE(canWriteIn(QString()));
}

// A copy the player unpacked into a folder of their own keeps the plans beside it.
TEST_F(Locations, OwnCopyKeepsThePlansBesideTheProgram)
{
    const QString copy = make(QStringLiteral("home/quillmark-1.0"), kReadWrite);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(QFile::encodeName(copy).constData(), 65534, 65534), 0);
    }
    AsUnprivilegedUser user;
    ASSERT_TRUE(user.ok());
    EXPECT_TRUE(isOwnCopy(copy));
    EXPECT_EQ(plansFolder(copy), copy);
    const FolderResult prepared = preparePlansFolder(copy);
    EXPECT_TRUE(prepared.ok()) << prepared.message.toStdString();
    EXPECT_EQ(prepared.path, copy);
    EXPECT_FALSE(QFileInfo::exists(home + "/Documents")) << "nothing made for nothing";
}

// Program folders that never hold plans, even when this process may write them: root may write
// /usr/bin, and removing the package would leave the plan behind; `make clean` would delete a
// plan saved into the build tree.
TEST_F(Locations, InstalledBuiltOrForeignProgramFolderSendsThePlansToTheDocumentsFolder)
{
    QFile::setPermissions(program, kReadWrite); // usr/bin beside usr/share/quillmark
    const QString build = make(QStringLiteral("src/build/app"), kReadWrite);
    touch(m_root.filePath(QStringLiteral("src/build/CMakeCache.txt")));
    struct Case {
        const char *what;
        QString folder;
        bool asItIs; // as this process, root included, rather than as an unprivileged user
    };
    std::vector<Case> cases = {
        {"an installation, as this user", program, true},
        {"an installation, as an unprivileged user", program, false},
        {"the system's own program folder", QStringLiteral("/usr/bin"), true},
        {"a build tree", build, true},
    };
    // A folder open to all that belongs to root, seen by an unprivileged user; root itself sees
    // one given to "nobody".
    const QString foreign = make(QStringLiteral("srv/games/quillmark"), kReadWrite);
    if (geteuid() == 0) {
        const QString given = make(QStringLiteral("srv/games/nobodys"), kReadWrite);
        ASSERT_EQ(chown(QFile::encodeName(given).constData(), 65534, 65534), 0);
        cases.push_back({"a folder that belongs to someone else", given, true});
        cases.push_back({"a folder open to all that belongs to root", foreign, false});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<AsUnprivilegedUser> user;
        if (!c.asItIs) {
            user.emplace();
            ASSERT_TRUE(user->ok());
        }
        EXPECT_FALSE(isOwnCopy(c.folder));
        EXPECT_EQ(plansFolder(c.folder), documentsPlans());
    }
}

TEST_F(Locations, ReadOnlyProgramFolderSendsThePlansToTheDocumentsFolder)
{
    AsUnprivilegedUser user;
    ASSERT_TRUE(user.ok());
    EXPECT_EQ(userPlansFolder(), documentsPlans());
    EXPECT_EQ(plansFolder(program), documentsPlans());
    EXPECT_FALSE(QFileInfo::exists(documentsPlans())) << "made on the first save only";

    // The first save makes the documents folder as well; later ones find it there.
    for (int save = 1; save <= 2; ++save) {
        const FolderResult prepared = preparePlansFolder(program);
        ASSERT_TRUE(prepared.ok()) << save << ": " << prepared.message.toStdString();
        EXPECT_EQ(prepared.path, documentsPlans());
        const QString path = planFilePath(prepared.path, QStringLiteral("Ann.txt"));
        EXPECT_TRUE(writePlanFile(path, "Ann the Magician\r\n\r\n").ok);
        EXPECT_TRUE(QFileInfo(path).isFile());
    }
}

TEST_F(Locations, DocumentsFolderNamedByTheDesktop)
{
    make(QStringLiteral("home/.config"), kReadWrite);
    QFile dirs(home + "/.config/user-dirs.dirs");
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    dirs.close();
    make(QStringLiteral("home/Papers"), kReadWrite);
    AsUnprivilegedUser user;
    ASSERT_TRUE(user.ok());
    EXPECT_EQ(plansFolder(program), home + "/Papers/Quillmark");
}

TEST_F(Locations, PlansFolderThatCannotBeMadeIsReported)
{
    struct Case {
        const char *what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"a file where the folder would be",
         [&] {
             make(QStringLiteral("home/Documents"), kReadWrite);
             touch(documentsPlans());
         }},
        {"a home the player cannot write", [&] { QFile::setPermissions(home, kRead); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(home + "/Documents").removeRecursively();
        QFile::setPermissions(home, kReadWrite);
        c.arrange();
        AsUnprivilegedUser user;
        ASSERT_TRUE(user.ok());
        const FolderResult prepared = preparePlansFolder(program);
        EXPECT_FALSE(prepared.ok()) << prepared.message.toStdString();
        EXPECT_TRUE(prepared.path.isEmpty());
        EXPECT_TRUE(prepared.message.startsWith(QStringLiteral("The plan could not be saved")));
        EXPECT_TRUE(prepared.message.contains(QDir::toNativeSeparators(documentsPlans())))
            << prepared.message.toStdString();
    }
}

TEST_F(Locations, DocumentsBesideTheProgramThenInTheDataFolder)
{
    const QStringList folders = documentFolders(program);
    ASSERT_GE(folders.size(), 2);
    EXPECT_EQ(folders[0], program);
    EXPECT_EQ(folders[1], data) << "share/quillmark as it lies from usr/bin";
    EXPECT_EQ(QStringList(folders).removeDuplicates(), 0);
    // A program run from its build folder has no data folder beside it; the lookup still names
    // the folders it tried.
    EXPECT_EQ(documentFolders(program + "/").first(), program);

    QFile::setPermissions(program, kReadWrite);
    QFile::setPermissions(data, kReadWrite);
    touch(program + "/suck.txt");
    touch(data + "/suck.txt");
    touch(data + "/guidec.txt");
    QDir(program).mkdir(QStringLiteral("stats.htm")); // a folder, not a document

    const struct {
        const char *name;
        QString expected;
    } cases[] = {
        {"suck.txt", program + "/suck.txt"},
        {"guidec.txt", data + "/guidec.txt"},
        {"stats.htm", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DocumentLookup lookup = findDocument(program, QLatin1String(c.name));
        EXPECT_EQ(lookup.path, c.expected);
        EXPECT_EQ(lookup.found(), !c.expected.isEmpty());
        EXPECT_EQ(lookup.searched, folders);
    }
}

#endif

} // namespace
} // namespace quillmark
