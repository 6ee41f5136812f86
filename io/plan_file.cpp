#include "io/plan_file.h"

#include "io/cp1252.h"
#include "io/utf8.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace quillmark {
namespace {

const QLatin1String kLineEnd("\r\n");

// Windows opens a device instead of a file for these names, whatever extension follows them.
bool isDeviceName(const QString &cut)
{
    // Windows looks at the part before the first dot, without the blanks around it.
    const QString base = cut.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList kDevices = {QStringLiteral("CON"),    QStringLiteral("PRN"),
                                         QStringLiteral("AUX"),    QStringLiteral("NUL"),
                                         QStringLiteral("CONIN$"), QStringLiteral("CONOUT$"),
                                         QStringLiteral("CLOCK$")};
    if (kDevices.contains(base))
        return true;
    if (base.size() == 4 &&
        (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT")))) {
        const QChar d = base.at(3);
        // COM0 to COM9 and the superscripts 1 to 3, which Windows treats as digits here.
        return (d >= QLatin1Char('0') && d <= QLatin1Char('9')) || d == QChar(0x00B9) ||
               d == QChar(0x00B2) || d == QChar(0x00B3);
    }
    return false;
}

QString describe(QChar c) { return QStringLiteral("the character %1").arg(c); }

} // namespace

QStringList researchLines(const PlanState &plan, const QString &indent)
{
    QStringList lines;
    std::array<std::size_t, kSlots> used{};
    int level = 0;
    for (const int slot : plan.recorder) {
        ++level;
        QString caption;
        QString spell;
        if (slot >= 1 && slot <= kSlots) {
            if (const SpellList *list = spellList(plan.profession, slot))
                caption = qs(list->caption);
            const auto &entries = plan.spellgot[slot - 1];
            std::size_t &next = used[slot - 1];
            if (next < entries.size())
                spell = qs(entries[next]);
            ++next;
        }
        lines << indent + QLatin1String("Level ") + QString::number(level) + QLatin1String("  -") +
                     caption + QLatin1String("  -  ") + spell;
    }
    return lines;
}

QByteArray planFileText(const PlanState &plan, const QString &name, bool *lossy)
{
    QString text = name + QLatin1String(" the ") + qs(professionName(plan.profession)) + kLineEnd;
    for (const QString &line : researchLines(plan))
        text += line + kLineEnd;
    text += kLineEnd;
    return toWindows1252(text, lossy);
}

QStringList printoutLines(const PlanState &plan)
{
    const QString indent = QLatin1String(kPrintIndent);
    QStringList lines{QString(), QString(), QString(), QString()};
    lines << indent + qs(professionName(plan.profession));
    lines << researchLines(plan, indent);
    return lines;
}

QString printoutText(const PlanState &plan)
{
    QString text;
    for (const QString &line : printoutLines(plan))
        text += line + kLineEnd;
    return text;
}

QString proposedPlanName(Profession profession)
{
    return cutPlanName(qs(professionName(profession)));
}

QString planNamePrompt(Profession profession)
{
    return QLatin1String("Name of ") + qs(professionName(profession)) +
           QLatin1String(":\rNote: this will be the name of the file");
}

QString cutPlanName(const QString &entered)
{
    qsizetype end = 0;
    for (int n = 0; n < 8 && end < entered.size(); ++n) {
        const bool pair = entered.at(end).isHighSurrogate() && end + 1 < entered.size() &&
                          entered.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return entered.left(end);
}

NameCheck checkPlanName(const QString &entered)
{
    const QString cut = cutPlanName(entered);
    const QString fileName = cut + QLatin1String(".txt");
    auto refuse = [&](const QString &why) {
        return NameCheck{{},
                         QStringLiteral("The plan cannot be saved as \"%1\": %2. Please choose "
                                        "another name.")
                             .arg(fileName, why)};
    };

    if (cut.trimmed().isEmpty())
        return NameCheck{{},
                         QStringLiteral("The plan cannot be saved under a blank name. Please "
                                        "enter a name.")};
    // Anywhere in the name, not only in the part that names the file.
    for (const QChar c : entered)
        if (c.category() == QChar::Other_Control)
            return refuse(QStringLiteral("the name cannot hold a control character, such as a "
                                         "line break or a tab"));
    static const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : cut) {
        if (kForbidden.contains(c))
            return refuse(QStringLiteral("a file name cannot hold %1").arg(describe(c)));
    }
    // Half of a character pair has no meaning of its own and no spelling in a file name: the
    // file system would write something else than the name the player is told.
    for (qsizetype i = 0; i < cut.size(); ++i) {
        if (cut[i].isHighSurrogate() && i + 1 < cut.size() && cut[i + 1].isLowSurrogate())
            ++i;
        else if (cut[i].isSurrogate())
            return refuse(QStringLiteral("it holds a broken character"));
    }
    if (cut.contains(QLatin1String("..")))
        return refuse(QStringLiteral("a file name here cannot hold two dots in a row"));
    if (isDeviceName(cut))
        return refuse(QStringLiteral("Windows keeps the name %1 for a device")
                          .arg(cut.section(QLatin1Char('.'), 0, 0).trimmed()));
    return NameCheck{fileName, {}};
}

QString tooLongNameMessage()
{
    return QStringLiteral("The plan cannot be saved under a name this long: a plan file holds at "
                          "most 64 KiB, and the file would be larger, so File > Open could not "
                          "read it back. Please choose a shorter name.");
}

QString overwriteQuestion(const QString &fileName)
{
    return QLatin1String("The file ") + fileName +
           QLatin1String(" allready exists, do you want to overwrite it?");
}

QString savedMessage(const QString &path)
{
    return QLatin1String("Saved as ") + QDir::toNativeSeparators(path);
}

QString savedMessage(const QString &path, bool lossy)
{
    if (!lossy)
        return savedMessage(path);
    return savedMessage(path) + QLatin1String("\r\rSome characters of the name could not be kept "
                                              "and were saved as \"?\".");
}

QString planFilePath(const QString &programDir, const QString &fileName)
{
    return QDir(programDir).filePath(fileName);
}

bool isLink(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymbolicLink() || info.isJunction();
}

QString linkRefusal(const QString &path, Written what)
{
    if (!isLink(path))
        return {};
    const QString where = QDir::toNativeSeparators(path);
    if (what == Written::Picture)
        return QStringLiteral("The picture was not saved: %1 is a link to another place, and "
                              "Quillmark does not write through links. Remove the link or choose "
                              "another name.")
            .arg(where);
    return QStringLiteral("The plan was not saved: %1 is a link to another place, and Quillmark "
                          "saves plans only as files in its own folder. Remove the link or choose "
                          "another name.")
        .arg(where);
}

WriteResult writeFileSafely(const QString &path, const QByteArray &bytes, Written what,
                            WriteMode mode)
{
    auto failed = [&](const QString &reason) {
        const QString text = what == Written::Picture
                                 ? QStringLiteral("The picture could not be saved as %1 (%2).")
                                 : QStringLiteral("The plan could not be saved as %1: %2.");
        return WriteResult{false, text.arg(QDir::toNativeSeparators(path), reason)};
    };
    auto refused = [&] {
        // A link is never written through, whether it was there before or came meanwhile.
        const QString refusal = linkRefusal(path, what);
        return refusal.isEmpty() ? WriteResult{} : WriteResult{false, refusal};
    };
    // QSaveFile follows a link at the path, and would write wherever it points.
    if (WriteResult link = refused(); !link.message.isEmpty())
        return link;

    // A new file is claimed first: the system makes it only when no file of that name is there
    // (a link, dangling or not, counts as one), so two programs saving the same new name never
    // both believe they made it. The empty claim is then replaced as any file is.
    bool claimed = false;
    if (mode == WriteMode::CreateNew) {
        QFile claim(path);
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (WriteResult link = refused(); !link.message.isEmpty())
                return link;
            if (QFileInfo::exists(path))
                return WriteResult{false, {}, true};
            return failed(claim.errorString());
        }
        claimed = true;
    }
    // Only our own empty claim is taken away again after a failure.
    auto giveUp = [&](const WriteResult &result) {
        if (claimed && !isLink(path) && QFileInfo(path).isFile() && QFileInfo(path).size() == 0)
            QFile::remove(path);
        return result;
    };

    const QFileInfo old(path);
    const bool replacing = !claimed && old.isFile();
    // The owner, group and others' bits; the "user" ones say what this process may do (root may
    // write anything) and would make a read-only file writable.
    const QFile::Permissions permissions =
        old.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);

    // QSaveFile writes a temporary file beside the target and renames it over the target only
    // when everything was written, so a failure never costs the player the file saved before.
    QSaveFile file(path);
    // Unbuffered, so that a failing write (a full disk) shows at once, with the system's reason,
    // rather than being lost in a flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return giveUp(failed(file.errorString()));
    // A link put there since the check was followed by open(); the temporary file is removed.
    if (WriteResult link = refused(); !link.message.isEmpty()) {
        file.cancelWriting();
        return link;
    }
    // The new file is created with the default permissions; a read-only file stays read-only.
    if (replacing && !file.setPermissions(permissions))
        return failed(file.errorString());
    // A short write is not an error by itself; the next write then says why it cannot go on.
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return giveUp(failed(reason));
        }
        done += qsizetype(n);
    }
    if (!file.commit())
        return giveUp(failed(file.errorString()));
    return WriteResult{true, {}};
}

} // namespace quillmark
