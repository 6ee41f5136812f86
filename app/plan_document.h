#pragma once

#include "plan/history.h"

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

namespace quillmark {

// The plan the player works on, and everything that belongs to it: its history (undo and redo),
// its name and the file it is kept in, the experience box's line that the research step to each
// level chose, and whether it holds changes that are not saved. Every change goes through its
// operations, and each tells the views through one signal what changed.
//
// A new plan does not throw the old one away: the whole document before it (plan, history, name)
// stays behind it, and one undo brings it back; redo brings the new plan again. Opening or pasting
// a plan replaces the document and its history, as the question before it warns.
class PlanDocument : public QObject {
    Q_OBJECT
public:
    enum class Change : unsigned {
        Plan = 0x01,      // the plan: a step, a list chosen, an undo or redo, a new plan
        WholePlan = 0x02, // a whole plan came back or was edited in place: an edit of its steps,
                          // the undo or redo of an edit or of a new plan
        Name = 0x04,      // its name, or the file it is kept in
        Modified = 0x08,  // whether it holds unsaved changes
        History = 0x10,   // what undo and redo can do
    };
    Q_DECLARE_FLAGS(Changes, Change)

    // What the next undo takes back or the next redo brings back.
    enum class Next {
        Nothing,
        Step,  // one research step, by the game's rule
        Whole, // a whole plan: an edit's, or the one before or after a new plan
    };

    explicit PlanDocument(QObject *parent = nullptr);

    const PlanState &plan() const { return m_now.history.plan(); }
    // The name it was opened, pasted or last saved under; empty while it has none.
    const QString &name() const { return m_now.name; }
    // The file it was opened from or last saved to; empty for a plan not kept in a file.
    const QString &filePath() const { return m_now.path; }
    // Whether its steps differ from those it was opened or last saved with. A plan begun here
    // holds nothing to lose until its first step.
    bool modified() const;
    // The name File, Save proposes: an opened or pasted plan's own name, otherwise the
    // profession's (even after a save).
    QString proposedName() const;
    // The name the plan's text carries: its name, or the proposed one while it has none.
    QString planName() const;
    // Whether there is anything to lose: unsaved changes, or steps to undo or redo.
    bool holdsWork() const
    {
        return modified() || nextUndo() != Next::Nothing || nextRedo() != Next::Nothing;
    }
    // The experience box's line chosen when the plan reached its level, where it is known.
    std::optional<int> experienceLine() const;

    // A new plan of `profession`, with the whole document before it kept for undo. Returns
    // whether list 1 became selected by it.
    bool newPlan(Profession profession);
    // How a plan put in place whole came to the window.
    enum class Source {
        Hand, // as researched by hand from a new plan: unsaved from its first step
        File, // opened from `path`, which holds it
        Text, // pasted or dropped as text: kept in no file
    };
    // Puts a whole plan in place, with a history of its own: undo takes its steps back to level
    // 0 and there is nothing to redo; no plan before it can be brought back.
    void setPlan(const PlanState &plan, const QString &name, Source source,
                 const QString &path = {});
    // Chooses a list; what can be undone and redone stays. Returns whether the selection changed.
    bool select(int slot);
    // One research step into the selected list.
    ResearchOutcome research();
    // The experience box's line the last research step chose, for redo to bring back.
    void keepExperienceLine(int line);
    // `line` for every level up to the plan's whose line is not known (a plan put in place or
    // edited whole is as if researched by hand with the box on that line); none above it.
    void fillExperienceLines(int line);
    // An edit of the whole plan (the steps window, Reach Spells) as one undo entry. Returns false,
    // changing nothing, when it has the same steps as the plan.
    bool commitEdit(const PlanState &edited);
    // The plan was saved as `name` into `path`.
    void markSaved(const QString &name, const QString &path);

    // The plan with its history, name and unsaved state as text, to be kept across a crash;
    // the plans new plans took the place of are left out.
    QByteArray record() const;
    // Puts back what record() gave, as one whole plan in place. Returns false, changing nothing,
    // when `text` is no such record.
    bool restore(const QByteArray &text);

    Next nextUndo() const;
    Next nextRedo() const;
    bool canRedo() const { return nextRedo() != Next::Nothing; }
    // Takes back what nextUndo names. For a whole plan, `slot` is its selected list.
    UndoOutcome undo();
    // The list the step that redo brings back went into; 0 unless the next redo is a step.
    int redoSlot() const;
    // Brings back what nextRedo names; false when there was nothing.
    bool redo();

signals:
    void changed(quillmark::PlanDocument::Changes what);

private:
    // One plan with everything that belongs to it.
    struct Frame {
        PlanHistory history;
        QString name;
        QString path;
        bool proposesOwnName = false; // opened or pasted with a name of its own
        // The steps the file holds (or a new plan had); none when no file holds them.
        std::optional<PlanState> saved;
        // The experience box's line as the research step to each level left it.
        std::vector<int> stepExpLine;
    };
    struct Status {
        bool modified, canUndo, canRedo;
        QString name, path;
        bool operator==(const Status &) const = default;
    };
    Status status() const;
    // Tells the views: `what`, and whatever else differs from `before`.
    void tell(Changes what, const Status &before);

    Frame m_now;
    // The documents new plans took the place of, the latest last; and those whose new plan was
    // undone, which redo brings back, the next one last.
    std::vector<Frame> m_behind;
    std::vector<Frame> m_ahead;
};

} // namespace quillmark

Q_DECLARE_OPERATORS_FOR_FLAGS(quillmark::PlanDocument::Changes)
