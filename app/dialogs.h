#pragma once

#include <QMessageBox>
#include <QString>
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
// Qt's own file dialog (never the desktop's), opening one existing file in `folder` with the file
// types of `filter`; a whole path typed into its file-name field opens that file. nullopt when
// cancelled.
std::optional<QString> getOpenFileName(QWidget *parent, const QString &title, const QString &folder,
                                       const QString &filter);

// Test seam: while enabled, no box is shown. Each box is recorded and answered from the queue,
// or with OK, Cancel, or a cancelled input box or file dialog when the queue is empty.
struct Shown {
    enum Kind { Information, Question, Input, OpenFile } kind;
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QString proposed = {}; // input boxes only
    QString folder = {};   // file dialogs only: where it opens
    QString filter = {};   // file dialogs only
};
struct TestSeam {
    TestSeam();  // enables the seam and clears its records
    ~TestSeam(); // disables it
    void queueAnswer(Answer answer);
    void queueText(std::optional<QString> text);
    // The path the next file dialog returns; nullopt cancels it.
    void queueOpenFile(std::optional<QString> path);
    // While set, file dialogs are shown for real (and recorded), so that a test can drive one.
    void showFileDialogs(bool show);
    const std::vector<Shown> &shown() const;
    std::vector<QString> texts() const;
    void clear();
};

} // namespace quillmark::dialogs
