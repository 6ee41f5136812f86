#pragma once

#include "plan/plan_state.h"

#include <QString>

class QWidget;

namespace quillmark {

// File, Save and the question before a plan leaves the window: the name box, the checks on the
// name, the overwrite question, the atomic write into the program's folder and the messages.
class SaveWorkflow {
public:
    enum class Outcome {
        Saved,
        NotSaved, // the player cancelled or said No: nothing written, nothing said
        Failed,   // the name or the write was refused, and the player was told why
    };
    struct Result {
        Outcome outcome = Outcome::NotSaved;
        QString name; // the name as entered, when saved
        QString path; // the file written, when saved
    };

    // Message boxes go over `parent`; plans are written into `programDir`.
    SaveWorkflow(QWidget *parent, QString programDir);

    const QString &programDir() const { return m_programDir; }

    // Asks for a name, proposing `proposedName`, and writes the plan file.
    Result save(const PlanState &plan, const QString &proposedName) const;

    // Above level 7 asks `question` with Yes, No and Cancel; Yes saves first. Returns whether the
    // caller goes on (closing the window, say): not after Cancel, and not when the plan could not
    // be written, so that it is not lost. `saved` receives the save's result.
    bool askToSave(const PlanState &plan, const QString &proposedName, const QString &question,
                   Result *saved = nullptr) const;

private:
    QWidget *m_parent;
    QString m_programDir;
};

} // namespace quillmark
