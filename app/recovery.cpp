#include "app/recovery.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace quillmark {

Recovery::Recovery(const QString &folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("recovery.lock")));
    // A second program running beside the first keeps nothing: the plan left is the first's.
    if (!lock->tryLock(0))
        return;
    m_lock = std::move(lock);
    m_path = QDir(folder).filePath(QStringLiteral("recovery.json"));
}

Recovery::~Recovery() = default;

std::optional<QByteArray> Recovery::left() const
{
    if (!active())
        return std::nullopt;
    QFile file(m_path);
    // A record is a few KiB; anything much larger is no record of ours.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 4 * 1024 * 1024)
        return std::nullopt;
    return file.readAll();
}

void Recovery::keep(const QByteArray &record)
{
    if (!active())
        return;
    QSaveFile file(m_path);
    if (file.open(QIODevice::WriteOnly) && file.write(record) == record.size())
        file.commit();
}

void Recovery::clear()
{
    if (active())
        QFile::remove(m_path);
}

} // namespace quillmark
