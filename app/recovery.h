#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QString>
#include <memory>
#include <optional>

namespace quillmark {

// The plan kept in the application-data folder after every change, so that a start after a
// crash or a kill can bring it back; a normal exit takes it away. Only one running program keeps
// it: the one holding the folder's lock (a lock left by a killed program is taken over).
class Recovery {
public:
    // `folder` empty: nothing is kept.
    explicit Recovery(const QString &folder);
    ~Recovery();

    bool active() const { return m_lock != nullptr; }
    // What a program that did not close normally left; nullopt when it left nothing.
    std::optional<QByteArray> left() const;
    // Keeps `record` in place of the last, written whole or not at all.
    void keep(const QByteArray &record);
    // A normal exit: nothing is left to offer.
    void clear();

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace quillmark
