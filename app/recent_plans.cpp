#include "app/recent_plans.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace quillmark {
namespace {

const QString kKey = QStringLiteral("recentPlans");

// One spelling of a file's path, so that a file opened twice by two names stands once.
QString samePath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

RecentPlans::RecentPlans(QSettings *store)
    : m_store(store)
{
    if (!m_store)
        return;
    for (const QString &path : m_store->value(kKey).toStringList())
        if (!path.isEmpty() && !m_paths.contains(path) && m_paths.size() < kKept)
            m_paths << path;
}

void RecentPlans::add(const QString &path)
{
    const QString same = samePath(path);
    m_paths.removeAll(same);
    m_paths.prepend(same);
    while (m_paths.size() > kKept)
        m_paths.removeLast();
    keep();
}

void RecentPlans::remove(const QString &path)
{
    if (m_paths.removeAll(path) > 0)
        keep();
}

void RecentPlans::keep()
{
    if (m_store)
        m_store->setValue(kKey, m_paths);
}

} // namespace quillmark
