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

// Test seam: while enabled, no box is shown. Each box is recorded and answered from the queue,
// or with OK, Cancel, or a cancelled input box when the queue is empty.
struct Shown {
    enum Kind { Information, Question, Input } kind;
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QString proposed; // input boxes only
};
struct TestSeam {
    TestSeam();  // enables the seam and clears its records
    ~TestSeam(); // disables it
    void queueAnswer(Answer answer);
    void queueText(std::optional<QString> text);
    const std::vector<Shown> &shown() const;
    std::vector<QString> texts() const;
    void clear();
};

} // namespace quillmark::dialogs
