#pragma once

#include "plan/compare.h"
#include "plan/edits.h"
#include "plan/plan_state.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace quillmark {

class PlanDocument;

// How long a steps window asked to come forward waits to be told it is active before it draws
// anyway: on X11 the news comes a few milliseconds after the request.
inline constexpr int kActivationPatienceMs = 100;

// The whole plan at a glance, beside the main window: one row per level (its list, what the
// step gained, the level's experience and walls) and every spell of the profession with the
// level at which the plan gains it. A second plan can be shown beside it for comparison.
//
// The window shows the plan document's plan and follows its changes. An edit of a step (a list
// changed in its drop-down, a step inserted, deleted or moved) is replayed through the research
// rules, and the replayed plan goes into the document as one edit. A refused edit is explained
// in a message box and changes nothing.
class StepsWindow : public QWidget {
    Q_OBJECT
public:
    explicit StepsWindow(PlanDocument &document, QWidget *parent = nullptr);

    const PlanState &plan() const { return m_plan; }

    // Shows `other`, named `otherName` ("Ann's plan", a file name), beside the plan, in a window
    // wide enough for two. `place`, if given, gives the window that size (and places it) in
    // place of a plain resize; the tables are laid out once for both.
    void setComparison(const PlanState &other, const QString &otherName,
                       const std::function<void(const QSize &size)> &place = {});
    void clearComparison();
    // For a window just asked to come forward: draws nothing until it is active, or for at most
    // kActivationPatienceMs, so that what changes meanwhile and the active look (its current
    // cell's focus frame) are drawn in one paint rather than one paint and then another.
    void drawOnceActive();
    bool comparing() const { return m_other.has_value(); }

    // The level whose step the edit buttons act on; 0 when no row is selected.
    int selectedLevel() const;
    void selectLevel(int level);

    // The edits as the buttons and keys run them: each goes into the document or shows the
    // refusal.
    void changeList(int level, int slot);
    void insertStep(int slot); // at the selected level, or after the last step
    void deleteStep();
    void moveUp();
    void moveDown();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The document's plan, drawn again where it differs from the one shown.
    void setPlan(const PlanState &plan);
    void buildLevelsTab();
    void buildSpellsTab();
    void refresh();
    // The comparison of the plan with the other one, while comparing.
    std::optional<PlanComparison> comparison() const;
    // Runs `change` and lays the tables out once after it, however often their columns changed.
    void settleColumnsAfter(const std::function<void()> &change);
    // `compared`: this plan against the other one, while comparing.
    void fillLevels(const std::optional<PlanComparison> &compared);
    void fillSpells(const std::optional<PlanComparison> &compared);
    // The tool tips of `table`'s headers that name the other plan: its whole name when cut.
    void setHeaderTips(QTableWidget *table);
    // The level a new step goes to: before the selected step, or after the last.
    int insertLevel() const;
    void updateButtons();
    void fillInsertMenu();
    void finish(const EditResult &result, int selectAfter);
    void drawAgain();

    PlanDocument &m_document;
    PlanState m_plan;
    std::optional<PlanState> m_other;
    QString m_otherName;      // as shown: cut with an ellipsis when long
    QString m_otherWholeName; // the whole name when it is shown cut, for the tooltips
    // The tables lag behind the plan while the window is hidden.
    bool m_stale = true;
    // The Spells tab lags behind as well while the Levels tab is on show, and catches up as it
    // comes on show. The Levels tab never lags: its selected step is what the edit keys act on,
    // from either tab.
    bool m_spellsStale = true;
    // Ends drawOnceActive's wait for a window that is never made active.
    QTimer *m_drawAnyway = nullptr;
    bool m_drawHeld = false; // a paint was asked for during the wait

    QLabel *m_caption = nullptr;
    QPushButton *m_stopComparing = nullptr;
    QTabWidget *m_tabs = nullptr;
    QTableWidget *m_levels = nullptr;
    QWidget *m_spellsPage = nullptr;
    QTableWidget *m_spells = nullptr;
    QLabel *m_spellsNote = nullptr;
    QPushButton *m_insert = nullptr;
    QMenu *m_insertMenu = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_upAction = nullptr;
    QAction *m_downAction = nullptr;
};

} // namespace quillmark
