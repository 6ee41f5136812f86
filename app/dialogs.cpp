#include "app/dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <deque>

namespace quillmark::dialogs {
namespace {

const QString kTitle = QStringLiteral("Quillmark");

struct Seam {
    bool enabled = false;
    std::deque<Answer> answers;
    std::deque<std::optional<QString>> texts;
    std::deque<std::optional<QString>> openFiles;
    bool showFileDialogs = false;
    std::vector<Shown> shown;
};

Seam &seam()
{
    static Seam s;
    return s;
}

QString forDisplay(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

std::optional<QString> nextOf(std::deque<std::optional<QString>> &queue)
{
    std::optional<QString> next;
    if (!queue.empty()) {
        next.swap(queue.front());
        queue.pop_front();
    }
    return next;
}

Answer nextAnswer(Answer fallback)
{
    Seam &s = seam();
    if (s.answers.empty())
        return fallback;
    const Answer a = s.answers.front();
    s.answers.pop_front();
    return a;
}

} // namespace

void information(QWidget *parent, const QString &text)
{
    if (seam().enabled) {
        seam().shown.push_back(
            {Shown::Information, kTitle, text, QMessageBox::NoIcon, QMessageBox::Ok, {}});
        nextAnswer(Answer::Ok);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, kTitle, forDisplay(text), QMessageBox::Ok, parent);
    box.exec();
}

Answer question(QWidget *parent, const QString &text, bool withCancel)
{
    const QMessageBox::StandardButtons buttons =
        withCancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                   : QMessageBox::Yes | QMessageBox::No;
    const Answer closed = withCancel ? Answer::Cancel : Answer::No;
    if (seam().enabled) {
        seam().shown.push_back({Shown::Question, kTitle, text, QMessageBox::Question, buttons, {}});
        return nextAnswer(closed);
    }
    QMessageBox box(QMessageBox::Question, kTitle, forDisplay(text), buttons, parent);
    box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return closed;
    }
}

std::optional<QString> getText(QWidget *parent, const QString &title, const QString &prompt,
                               const QString &proposed)
{
    if (seam().enabled) {
        Seam &s = seam();
        s.shown.push_back({Shown::Input, title, prompt, QMessageBox::NoIcon,
                           QMessageBox::Ok | QMessageBox::Cancel, proposed});
        return nextOf(s.texts);
    }
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, title, forDisplay(prompt), QLineEdit::Normal, proposed, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> getOpenFileName(QWidget *parent, const QString &title, const QString &folder,
                                       const QString &filter)
{
    Seam &s = seam();
    if (s.enabled) {
        s.shown.push_back({Shown::OpenFile,
                           title,
                           {},
                           QMessageBox::NoIcon,
                           QMessageBox::Open | QMessageBox::Cancel,
                           {},
                           folder,
                           filter});
        if (!s.showFileDialogs)
            return nextOf(s.openFiles);
    }
    // Qt's dialog behaves the same on every desktop, takes a typed path as it stands, and can be
    // driven in tests.
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

TestSeam::TestSeam()
{
    clear();
    seam().showFileDialogs = false;
    seam().enabled = true;
}

TestSeam::~TestSeam()
{
    clear();
    seam().showFileDialogs = false;
    seam().enabled = false;
}

void TestSeam::queueAnswer(Answer answer) { seam().answers.push_back(answer); }
void TestSeam::queueText(std::optional<QString> text) { seam().texts.push_back(std::move(text)); }
void TestSeam::queueOpenFile(std::optional<QString> path)
{
    seam().openFiles.push_back(std::move(path));
}
void TestSeam::showFileDialogs(bool show) { seam().showFileDialogs = show; }
const std::vector<Shown> &TestSeam::shown() const { return seam().shown; }

std::vector<QString> TestSeam::texts() const
{
    std::vector<QString> out;
    for (const Shown &s : seam().shown)
        out.push_back(s.text);
    return out;
}

void TestSeam::clear()
{
    seam().answers.clear();
    seam().texts.clear();
    seam().openFiles.clear();
    seam().shown.clear();
}

} // namespace quillmark::dialogs
