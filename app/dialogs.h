#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QWidget;

namespace quillmark::dialogs {

enum class Answer { Ok, Yes, No, Cancel };

// Every box is modal and titled "Quillmark". Lines of a text are separated by single carriage
// returns, as the game's texts are written; they are shown as line breaks.
void information(QWidget *parent, const QString &text);
// Yes, No and (unless withCancel is false) Cancel, with the question icon. Closing the box is
// Cancel (or No where there is no Cancel).
Answer question(QWidget *parent, const QString &text, bool withCancel = true);
// A single-line input box with the proposed text selected; nullopt when cancelled.
std::optional<QString> getText(QWidget *parent, const QString &title, const QString &prompt,
                               const QString &proposed);
// A question whose answers are `choices` (button captions with their access keys) and Cancel,
// with the question icon: the index of the choice; nullopt for Cancel or a closed box.
std::optional<int> choose(QWidget *parent, const QString &text, const QStringList &choices);
// The file dialogs are Qt's own (never the desktop's): the same on every desktop, and a whole path
// typed into the file-name field is taken as it stands.
//
// The dialog for one existing file to read, starting in `folder` and showing the files `filter`
// names ("Plans (*.txt)"); nullopt when cancelled.
std::optional<QString> pickFileToOpen(QWidget *parent, const QString &caption,
                                      const QString &folder, const QString &filter);
// The dialog for a file to write, proposing `proposedPath`; it asks before replacing a
// file and adds `suffix` ("png") to a name typed without one. nullopt when cancelled.
std::optional<QString> pickFileToSave(QWidget *parent, const QString &caption,
                                      const QString &proposedPath, const QString &filter,
                                      const QString &suffix);

// Test seam: while enabled, no box is shown. Each box is recorded and answered from the queue,
// or with OK, Cancel, or a cancelled input box or file dialog when the queue is empty.
struct Shown {
    enum Kind { Information, Question, Input, Choice, PickFile } kind;
    QString title;
    QString text; // a file dialog's filter
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QString proposed = {};    // input boxes: the proposed text; file dialogs: the folder or path
    QStringList choices = {}; // choice boxes only
};
struct TestSeam {
    TestSeam();  // enables the seam and clears its records
    ~TestSeam(); // disables it
    void queueAnswer(Answer answer);
    void queueText(std::optional<QString> text);
    // While set, file dialogs are shown for real (and recorded), so that a test can drive one.
    void showFileDialogs(bool show);
    // Answers for choice boxes (the index; nullopt cancels) and file dialogs (the path; nullopt
    // cancels). With none queued, a choice box or file dialog is cancelled.
    void queueChoice(std::optional<int> choice);
    void queuePickedFile(std::optional<QString> path);
    const std::vector<Shown> &shown() const;
    std::vector<QString> texts() const;
    void clear();
};

} // namespace quillmark::dialogs
