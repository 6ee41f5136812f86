#include "app/dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <deque>

namespace quillmark::dialogs {
namespace {

const QString kTitle = QStringLiteral("Quillmark");

struct Seam {
    bool enabled = false;
    std::deque<Answer> answers;
    std::deque<std::optional<QString>> texts;
    std::deque<std::optional<int>> choices;
    std::deque<std::optional<QString>> pickedFiles;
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

Answer nextAnswer(Answer fallback)
{
    Seam &s = seam();
    if (s.answers.empty())
        return fallback;
    const Answer a = s.answers.front();
    s.answers.pop_front();
    return a;
}

template <typename T> std::optional<T> nextQueued(std::deque<std::optional<T>> &queue)
{
    std::optional<T> next;
    if (!queue.empty()) {
        next.swap(queue.front());
        queue.pop_front();
    }
    return next;
}

std::optional<QString> pickedFile(QWidget *parent, QFileDialog::AcceptMode mode,
                                  const QString &caption, const QString &start,
                                  const QString &filter, const QString &suffix)
{
    if (seam().enabled) {
        Seam &s = seam();
        s.shown.push_back({Shown::PickFile, caption, filter, QMessageBox::NoIcon, {}, start, {}});
        return nextQueued(s.pickedFiles);
    }
    const bool save = mode == QFileDialog::AcceptSave;
    // A file to save is proposed in its folder, its name ready to be typed over.
    QFileDialog dialog(parent, caption, save ? QFileInfo(start).absolutePath() : start, filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(suffix);
    if (save)
        dialog.selectFile(QFileInfo(start).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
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
        std::optional<QString> text;
        if (!s.texts.empty()) {
            text.swap(s.texts.front());
            s.texts.pop_front();
        }
        return text;
    }
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, title, forDisplay(prompt), QLineEdit::Normal, proposed, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<int> choose(QWidget *parent, const QString &text, const QStringList &choices)
{
    if (seam().enabled) {
        Seam &s = seam();
        s.shown.push_back(
            {Shown::Choice, kTitle, text, QMessageBox::Question, QMessageBox::Cancel, {}, choices});
        const std::optional<int> choice = nextQueued(s.choices);
        if (choice && (*choice < 0 || *choice >= choices.size()))
            return std::nullopt;
        return choice;
    }
    QMessageBox box(QMessageBox::Question, kTitle, forDisplay(text), QMessageBox::NoButton, parent);
    std::vector<QAbstractButton *> buttons;
    for (const QString &choice : choices)
        buttons.push_back(box.addButton(choice, QMessageBox::AcceptRole));
    box.addButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    if (!buttons.empty())
        box.setDefaultButton(static_cast<QPushButton *>(buttons.front()));
    box.exec();
    const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    if (chosen == buttons.end())
        return std::nullopt;
    return int(chosen - buttons.begin());
}

std::optional<QString> pickFileToOpen(QWidget *parent, const QString &caption,
                                      const QString &folder, const QString &filter)
{
    return pickedFile(parent, QFileDialog::AcceptOpen, caption, folder, filter, {});
}

std::optional<QString> pickFileToSave(QWidget *parent, const QString &caption,
                                      const QString &proposedPath, const QString &filter,
                                      const QString &suffix)
{
    return pickedFile(parent, QFileDialog::AcceptSave, caption, proposedPath, filter, suffix);
}

TestSeam::TestSeam()
{
    clear();
    seam().enabled = true;
}

TestSeam::~TestSeam()
{
    clear();
    seam().enabled = false;
}

void TestSeam::queueAnswer(Answer answer) { seam().answers.push_back(answer); }
void TestSeam::queueText(std::optional<QString> text) { seam().texts.push_back(std::move(text)); }
void TestSeam::queueChoice(std::optional<int> choice) { seam().choices.push_back(choice); }
void TestSeam::queuePickedFile(std::optional<QString> path)
{
    seam().pickedFiles.push_back(std::move(path));
}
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
    seam().choices.clear();
    seam().pickedFiles.clear();
    seam().shown.clear();
}

} // namespace quillmark::dialogs
