#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QMenu;
class QSettings;
class QWidget;

namespace quillmark {

// File, Recent Plans: the plan files last opened or saved, the latest first, kept in the
// settings store so that the next start finds them.
class RecentPlans {
public:
    static constexpr int kKept = 8;

    // `store` keeps the list between starts; nullptr keeps it for this run only.
    explicit RecentPlans(QSettings *store);

    const QStringList &paths() const { return m_paths; }
    // Lists them in `menu`, kept up to date ("&1 Ann.txt  (folder)"). Choosing one runs `open`
    // with its path; a file that is gone is said in a message box over `parent` and taken off.
    void showIn(QMenu *menu, QWidget *parent, std::function<void(const QString &)> open);
    // `path` goes to the top; the ninth is forgotten.
    void add(const QString &path);
    void remove(const QString &path);

private:
    // Stores the list and shows it anew.
    void keep();
    // Lists the plans in the menu.
    void fill();
    void choose(const QString &path);

    QSettings *m_store;
    QStringList m_paths;
    QMenu *m_menu = nullptr;
    QWidget *m_parent = nullptr;
    std::function<void(const QString &)> m_open;
};

} // namespace quillmark
