#pragma once

// The scratch folder of a fuzzer that works on real files: made once for the whole run, under a
// temporary folder of its own, and kept until the process ends.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace quillmark::fuzz {

struct ScratchRoot {
    QTemporaryDir root;

    // root/relative, made with its parents. Without it no input would mean anything, so the run
    // ends here, naming `what` could not be made.
    QString make(const QString &relative, const char *what) const
    {
        const QString path = root.path() + QLatin1Char('/') + relative;
        if (!root.isValid() || !QDir().mkpath(path)) {
            std::fprintf(stderr, "cannot make %s\n", what);
            std::abort();
        }
        return path;
    }
};

// The run's one Scratch, a ScratchRoot with the folders and files a target needs, made on the
// first input.
template <typename Scratch> Scratch &scratch()
{
    static Scratch *const made = new Scratch;
    return *made;
}

} // namespace quillmark::fuzz
