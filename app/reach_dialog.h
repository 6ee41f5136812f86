#pragma once

#include "plan/reach.h"

#include <QDialog>
#include <map>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace quillmark {

// The spells the player wants, and the fewest further research steps that gain them all.
// Every spell of the plan's profession has a tick box, grouped by list with the level it needs;
// the verdict for "by level" and the order of the steps follow the ticks as they change. Apply
// appends the steps: the dialog keeps the new plan as appliedPlan and closes accepted, or shows
// why it cannot and stays open with the plan unchanged. Made once, it serves every later plan of
// its profession (startAgain).
class ReachDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReachDialog(const PlanState &plan, QWidget *parent = nullptr);

    // The profession whose lists the dialog holds.
    Profession profession() const { return m_plan.profession; }
    // Shows `plan`, of the same profession, as a dialog made for it now would: nothing ticked,
    // "by level" 31, the spells it gains faded, each list's Tab stop on its first spell, no focus
    // yet, the lists scrolled to the top, no applied plan.
    void startAgain(const PlanState &plan);

    void setTicked(SpellRef spell, bool ticked);
    std::vector<SpellRef> ticked() const;
    void setByLevel(int level);

    const ReachPlan &reach() const { return m_reach; }
    QString verdict() const;
    QString order() const;

    // What Apply does. Returns whether the steps were appended.
    bool apply();
    // The plan with the steps appended, once Apply succeeded.
    const std::optional<PlanState> &appliedPlan() const { return m_applied; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A spell's tick box and the level it needs beside it.
    struct SpellRow {
        QCheckBox *box = nullptr;
        QLabel *level = nullptr;
        QString about; // its list and level, for a screen reader
        bool faded = false;
    };

    void update();
    void untickAll();

    PlanState m_plan;
    ReachPlan m_reach;
    std::optional<PlanState> m_applied;
    QLabel *m_caption = nullptr;
    std::map<SpellRef, SpellRow> m_spells;
    QScrollArea *m_lists = nullptr;
    std::vector<std::vector<QCheckBox *>> m_groups; // the tick boxes of each list, row 1 first
    QSpinBox *m_byLevel = nullptr;
    QLabel *m_verdict = nullptr;
    QLabel *m_order = nullptr;
    QPushButton *m_apply = nullptr;
};

} // namespace quillmark
