#include "app/save_workflow.h"

#include "app/dialogs.h"
#include "io/locations.h"
#include "io/plan_file.h"
#include "io/plan_reader.h"

#include <utility>

namespace quillmark {

SaveWorkflow::SaveWorkflow(QWidget *parent, QString programDir)
    : m_parent(parent)
    , m_programDir(std::move(programDir))
{
}

SaveWorkflow::Result SaveWorkflow::save(const PlanState &plan, const QString &proposedName) const
{
    const std::optional<QString> entered = dialogs::getText(
        m_parent, QStringLiteral("Name"), planNamePrompt(plan.profession), proposedName);
    if (!entered || entered->isEmpty())
        return {};
    // Only a plain file name in the program's folder is written; anything else is refused
    // before the disk is touched.
    const NameCheck name = checkPlanName(*entered);
    if (!name.ok()) {
        dialogs::information(m_parent, name.error);
        return {Outcome::Failed, {}, {}};
    }
    // The program's folder when it is writable, as a copy run from its own folder expects;
    // otherwise the player's own plans folder, made on the first save.
    const FolderResult folder = preparePlansFolder(m_programDir);
    if (!folder.ok()) {
        dialogs::information(m_parent, folder.message);
        return {Outcome::Failed, {}, {}};
    }
    const QString path = planFilePath(folder.path, name.fileName);
    // Never through a link: the plan would land wherever it points.
    if (const QString refusal = linkRefusal(path); !refusal.isEmpty()) {
        dialogs::information(m_parent, refusal);
        return {Outcome::Failed, {}, {}};
    }
    bool lossy = false;
    const QByteArray text = planFileText(plan, *entered, &lossy);
    // File > Open reads no more than kMaxPlanBytes; a file it would refuse is not written.
    if (text.size() > kMaxPlanBytes) {
        dialogs::information(m_parent, tooLongNameMessage());
        return {Outcome::Failed, {}, {}};
    }
    // The new file is made only if no file of that name is there, even one that another program
    // made a moment ago; a file found there is replaced only after the question.
    WriteResult written = writePlanFile(path, text, WriteMode::CreateNew);
    if (written.exists) {
        if (dialogs::question(m_parent, overwriteQuestion(name.fileName)) != dialogs::Answer::Yes)
            return {};
        written = writePlanFile(path, text, WriteMode::Replace);
    }
    if (!written.ok) {
        dialogs::information(m_parent, written.message);
        return {Outcome::Failed, {}, {}};
    }
    dialogs::information(m_parent, savedMessage(path, lossy));
    return {Outcome::Saved, *entered, path};
}

bool SaveWorkflow::askToSave(const PlanState &plan, const QString &proposedName,
                             const QString &question, Result *saved) const
{
    if (plan.level <= 7)
        return true;
    switch (dialogs::question(m_parent, question)) {
    case dialogs::Answer::Yes: {
        const Result result = save(plan, proposedName);
        if (saved)
            *saved = result;
        return result.outcome != Outcome::Failed;
    }
    case dialogs::Answer::No:
        return true;
    default:
        return false;
    }
}

} // namespace quillmark
