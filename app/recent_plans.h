#pragma once

#include <QString>
#include <QStringList>

class QSettings;

namespace quillmark {

// File, Recent Plans: the plan files last opened or saved, the latest first, kept in the
// settings store so that the next start finds them.
class RecentPlans {
public:
    static constexpr int kKept = 8;

    // `store` keeps the list between starts; nullptr keeps it for this run only.
    explicit RecentPlans(QSettings *store);

    const QStringList &paths() const { return m_paths; }
    // `path` goes to the top; the ninth is forgotten.
    void add(const QString &path);
    void remove(const QString &path);

private:
    void keep();

    QSettings *m_store;
    QStringList m_paths;
};

} // namespace quillmark
