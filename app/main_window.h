#pragma once

#include "app/plan_document.h"
#include "app/recent_plans.h"
#include "app/recovery.h"
#include "app/reference_screens.h"
#include "app/save_workflow.h"
#include "io/clipboard_fetch.h"

#include <QImage>
#include <QMainWindow>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <memory>

class QAction;
class QSettings;

namespace quillmark {

class HearSpellPlayer;
class PlanView;
class ReachDialog;
class SoundPlayer;
struct PlanRead;
class StepsWindow;

// What the window needs from outside it.
struct WindowSettings {
    // The folder that holds the program: plans are saved there, and the documents that come
    // with the program are looked for there.
    QString programDir;
    // Plays every sound; nullptr gives the window a QtSoundPlayer of its own.
    SoundPlayer *sound = nullptr;
    // Keeps File, Recent Plans between starts; nullptr keeps it for this run only.
    QSettings *settings = nullptr;
    // The application-data folder, where the plan is kept after every change so that a start
    // after a crash can bring it back; empty keeps nothing.
    QString dataFolder = {};
};

// The one window of the program: the menus, the plan view and the dialogs around the plan
// document, which owns the plan. The menus are built from one table whose rows carry the items'
// names (FileNewMagician, EditUndo, Infowalls, ...) and reach one handler per family: a new plan
// of a profession, a list chosen, research, undo and redo, the reference screens. The handlers
// change the plan only through the document; the view draws what the document tells.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(WindowSettings settings, QWidget *parent = nullptr);
    ~MainWindow() override;

    const PlanState &plan() const { return m_document.plan(); }
    // Puts a whole plan in place as the current one, shown as researching its steps by hand from
    // a new plan leaves the window: its selected list's box on show, the experience box at its
    // level. Undo takes its steps back to level 0; there is nothing to redo. `name` becomes the
    // plan's name (empty: none yet).
    void setPlan(const PlanState &plan, const QString &name = {});
    // The plan file named on the command line, opened once the window has started its Magician
    // plan: its plan takes the Magician plan's place, or its message says why it does not.
    void openAtStartup(const QString &path);
    // At start-up, after a program that did not close normally: offers to bring back the plan it
    // left, once.
    void offerRecovery();
    QString gameDirectory() const { return m_gameDir; }

protected:
    // Any closing of the window asks first above level 7 when the plan holds unsaved changes.
    void closeEvent(QCloseEvent *event) override;
    // A plan file or a plan's text dropped on the window opens as File, Open does.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildMenus();
    QAction *action(const char *name) const;
    // What the window does when the document changed: the view draws the plan (a whole plan that
    // came back as such, with its click), the title, Redo, and the plan kept for a crash.
    void documentChanged(PlanDocument::Changes what);
    void showTitle();
    // Puts a whole plan in place in the document and shows it as setPlan does.
    void placePlan(const PlanState &plan, const QString &name, PlanDocument::Source source,
                   const QString &path = {});

    // Start-up: the experience box's first lines, the rows of the spell boxes, a Magician plan.
    void formLoad();

    // ---- The plan by hand ----
    // File, New: the experience box starts anew, then the new plan.
    void startPlan(Profession profession);
    void newPlanOf(Profession profession);
    // A list's name clicked: the list selected and its box on show; false when it was already.
    bool chooseList(int slot);
    // A list's option button became selected.
    void listChecked(int slot);
    // The research button, Enter in an option button, Edit, Research List.
    void research();
    void undo();
    void redo();
    void showLevelExperience();
    void playClick();

    // ---- Plans in and out ----
    void copyPlan();
    void openPlan();
    void pastePlan();
    void savePlan();
    void printPlan();
    // The folder File, Save writes plans into, where File, Open starts.
    QString plansFolder() const;
    // Asks `question` above level 7 when the plan holds unsaved changes, and saves on Yes; false
    // when the player cancelled or the save failed.
    bool askToSave(const QString &question);
    // Above level 7 asks to save before another plan takes this one's place.
    bool readyToReplace();
    // Puts a plan that was read in place under its name, or says why the read failed. `path` is
    // the file it was read from (empty: text).
    void putInPlace(const PlanRead &read, const QString &path = {});
    // Reads the plan on the clipboard without freezing the window, and hands it to `then` once
    // the clipboard has answered (at once, or a moment later from the event loop).
    void readClipboardPlan(std::function<void(const PlanRead &)> then);
    void rememberSave(const SaveWorkflow::Result &saved);

    // ---- The whole plan: the steps window, comparison, the spell planner, the picture ----
    // The steps window, made on first use, on show beside this window.
    StepsWindow *showSteps();
    void placeBeside(QWidget *window, const std::optional<QSize> &size = {}) const;
    void comparePlan();
    // Shows `read` beside this plan in the steps window, named `name`, or says why it failed.
    void compareWith(const PlanRead &read, const QString &name);
    void reachSpells();
    void savePicture();
    // Shows the document's whole plan as researching its steps by hand from a new plan leaves the
    // window: its selected list's box on show, the experience box at its level. `fresh`: a plan
    // put in place, the box on its first line; else a plan that came back (an edit, its undo or
    // redo), the box on the line chosen now.
    void showWholePlan(bool fresh);
    QImage picture() const;

    PlanDocument m_document;
    QString m_gameDir;
    QString m_clickSound; // worked out once, with the game directory
    std::unique_ptr<SoundPlayer> m_ownSound;
    SoundPlayer *m_sound = nullptr;
    std::unique_ptr<HearSpellPlayer> m_hear;
    PlanView *m_view = nullptr;
    QAction *m_redo = nullptr;
    RecentPlans m_recent;
    SaveWorkflow m_save;
    ReferenceScreens m_reference;
    StepsWindow *m_steps = nullptr;
    ReachDialog *m_reach = nullptr; // Plan, Reach Spells, made on first use
    Recovery m_recovery;
    QTimer m_keepTimer;
    // Save Picture's picture and PNG, a tenth of a second's work for a full plan, are made and
    // written here, off the window's thread, one at a time and in the order they were asked for.
    QThreadPool m_pictureWrites;
    // Last, so that a clipboard read still under way ends before the rest of the window goes.
    ClipboardFetch m_clipboard;
};

} // namespace quillmark
