/*
 * Holds the list in m_paths and makes the settings store and the menu follow it. A change by add
 * or remove goes through keep, which writes the store and then has fill rebuild the menu. A chosen
 * entry comes back through choose, which hands the path to the callback or drops it by remove.
 */
#include "app/recent_plans.h"

#include "app/dialogs.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace quillmark {
namespace {

const QString kKey = QStringLiteral("recentPlans");

// One spelling of a file's path, so that a file opened twice by two names stands once.
QString samePath(const QString &path)
{
    // Works on the text of the path, so the file need not exist and links stay unresolved: with
    // /home as the current folder, plans/../Ann.txt becomes /home/Ann.txt.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

RecentPlans::RecentPlans(QSettings *store)
    : m_store(store)
{
    if (!m_store)
        return;
    // The stored list may hold anything, so empty and repeated entries are skipped and reading
    // stops adding at kKept.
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
    // Compares the text as given, without samePath, so pass a path as paths() spells it.
    if (m_paths.removeAll(path) > 0)
        keep();
}

void RecentPlans::showIn(QMenu *menu, QWidget *parent, std::function<void(const QString &)> open)
{
    m_menu = menu;
    m_parent = parent;
    m_open = std::move(open);
    fill();
}

void RecentPlans::keep()
{
    if (m_store)
        m_store->setValue(kKey, m_paths);
    fill();
}

void RecentPlans::fill()
{
    // add can run before showIn has given a menu; showIn then fills it from m_paths.
    if (!m_menu)
        return;
    m_menu->clear();
    for (qsizetype i = 0; i < m_paths.size(); ++i) {
        // Name and folder go in by one arg call after the number, so a %3 inside a file name stays
        // plain text.
        const QString path = m_paths[i];
        // "&1 Ann.txt", with the whole path beside it where two files share a name.
        QAction *a =
            m_menu->addAction(QStringLiteral("&%1 %2  (%3)")
                                  .arg(i + 1)
                                  .arg(QFileInfo(path).fileName(),
                                       QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
        a->setObjectName(QStringLiteral("FileRecent%1").arg(i + 1));
        QObject::connect(a, &QAction::triggered, m_menu, [this, path] { choose(path); });
    }
    m_menu->menuAction()->setEnabled(!m_paths.isEmpty());
}

void RecentPlans::choose(const QString &path)
{
    if (QFileInfo::exists(path)) {
        m_open(path);
        return;
    }
    dialogs::information(m_parent,
                         QStringLiteral("The plan file %1 is no longer there. It is taken off the "
                                        "list of recent plans.")
                             .arg(QDir::toNativeSeparators(path)));
    remove(path);
}

} // namespace quillmark
