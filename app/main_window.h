#pragma once

#include "app/reference_screens.h"
#include "app/save_workflow.h"
#include "io/clipboard_fetch.h"
#include "plan/history.h"

#include <QImage>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QAction;

namespace quillmark {

class HearSpellPlayer;
class PlanView;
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
};

// The one window of the program: the plan with its undo and redo, the plan view that shows it,
// and the menus. Menu items and the view's signals reach private handlers named after their
// controls and events (Form_Load, List1_Click, Research_MouseUp, EditUndo_Click, ...), which
// change the plan only through its history and then have the view draw it.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(WindowSettings settings, QWidget *parent = nullptr);
    ~MainWindow() override;

    const PlanState &plan() const { return m_history.plan(); }
    // Puts a whole plan in place as the current one, shown as researching its steps by hand from
    // a new plan leaves the window: its selected list's box on show, the experience box at its
    // level. Undo takes its steps back to level 0; there is nothing to redo. `name` becomes the
    // plan's name (empty: none yet).
    void setPlan(const PlanState &plan, const QString &name = {});
    // The plan file named on the command line, opened once the window has started its Magician
    // plan: its plan takes the Magician plan's place, or its message says why it does not.
    void openAtStartup(const QString &path);
    QString gameDirectory() const { return m_gameDir; }

signals:
    // After every change to the plan: a step, an undo or redo, a selection, a new plan.
    void planChanged();

protected:
    // Form_Unload: any closing of the window asks first above level 7.
    void closeEvent(QCloseEvent *event) override;

private:
    using Handler = void (MainWindow::*)();

    void buildMenus();
    void connectView();
    QAction *action(const char *name) const;
    // Enables Redo when there is something to redo and tells the listeners.
    void planUpdated();

    // ---- Start-up ----
    void Form_Load();
    void Setup();

    // ---- New plans ----
    void FileNewMagician_Click();
    void FileNewCleric_Click();
    void FileNewMentalist_Click();
    void FileNewArcanist_Click();
    void NewMage();
    void NewCleric();
    void NewMent();
    void NewArc();
    void startPlan(Profession profession); // the four menu handlers
    void newPlanOf(Profession profession); // the four new-plan operations

    // ---- The display operations of the 17 lists ----
    void Mage_Fire();
    void Mage_Earth();
    void Mage_Shields();
    void Mage_Ice();
    void Cleric_Lifegiving();
    void Cleric_Protections();
    void Cleric_Concussion();
    void Cleric_Wounding();
    void Cleric_Barrier();
    void Ment_Movement();
    void Ment_Mindattack();
    void Ment_DamageResist();
    void Ment_Brilliance();
    void Arc_Void();
    void Arc_Mana();
    void Arc_Signs();
    void Arc_Protection();
    void display(Profession profession, int slot);
    // Runs the display operation of `slot` for `profession`; none where it has no such list.
    void displayList(Profession profession, int slot);

    // ---- List selection ----
    void List1_Click();
    void List2_Click();
    void List3_Click();
    void List4_Click();
    void List5_Click();
    void ListCheck1_Click();
    void ListCheck2_Click();
    void ListCheck3_Click();
    void ListCheck4_Click();
    void ListCheck5_Click();
    void List_Click(int slot);
    void ListCheck_Click(int slot);
    // The selection of List_Click without telling the listeners; returns whether it changed.
    bool chooseList(int slot);

    // ---- Research, undo and redo ----
    void Research_MouseUp();
    void Research_Mage();
    void Research_Ment();
    void Research_Arc();
    void Research_Cleric();
    void researchStep();
    void EditResearchList_Click();
    void EditUndo_Click();
    void EditRedo_Click();

    // ---- Copy ----
    void EditCopyPlan_Click();

    // ---- Open and paste ----
    void FileOpen_Click();
    void EditPastePlan_Click();
    // The folder File, Save writes plans into, where File, Open starts.
    QString plansFolder() const;
    // Above level 7 asks to save before another plan takes this one's place; false when the
    // player cancelled or the save failed.
    bool readyToReplace();
    // Puts a plan that was read in place under its name, or says why the read failed.
    void putInPlace(const PlanRead &read);
    // Reads the plan on the clipboard without freezing the window, and hands it to `then` once
    // the clipboard has answered (at once, or a moment later from the event loop).
    void readClipboardPlan(std::function<void(const PlanRead &)> then);

    // ---- Experience box ----
    void Exp();
    void Infobox_DropDown();

    // ---- Plan file, printing, closing ----
    void FileSave_Click();
    void FilePrint_Click();
    void FileExit_Click();
    // The name File, Save proposes: an opened plan's own name, otherwise the profession's.
    QString proposedName() const;
    // The name the plan's text carries: the plan's name, or the proposed one while it has none.
    QString planName() const;
    void rememberSave(const SaveWorkflow::Result &saved);

    // ---- Sounds and web pages ----
    void InfoListen_Click();
    void SPweb_Click();
    void website1_Click();
    void msofical_Click();
    void everything_Click();
    void Web3_Click();
    void playClick();

    // ---- Reference screens ----
    void Infowalls_Click();
    void infolist_Click();
    void rapid_Click();
    void InfoProfession_Click();
    void Infostats_Click();
    void GeneralClericGuide_Click();
    // The guides to the other three professions, opened as the Cleric's is.
    void GeneralMentGuide_Click();
    void GeneralArcGuide_Click();
    void GeneralGuideMage_Click();
    void HelpSuck_Click();
    void HelpHow_Click();
    void helphacks_Click();
    void HelpLingo_Click();
    void HelpAbout_Click();
    void Notes_Click();
    void ms2_Click();
    void nextver_Click();

    // ---- The whole plan: the steps window, comparison, the spell planner, the picture ----
    void PlanSteps_Click();
    void PlanCompare_Click();
    // Shows `read` beside this plan in the steps window, named `name`, or says why it failed.
    void compareWith(const PlanRead &read, const QString &name);
    void PlanReach_Click();
    void PlanCopyPicture_Click();
    void FileSavePicture_Click();
    // The steps window, made on first use, on show beside this window.
    StepsWindow *showSteps();
    void placeBeside(QWidget *window) const;
    // An edit of the whole plan as one history entry, put in place and drawn.
    void commitEdit(const PlanState &edited);
    // Draws a whole plan that the history put in place (an edit, its undo or redo) as researching
    // its steps by hand leaves the window: its selected list's box, the experience box.
    void showWholePlan();
    QImage picture() const;

    PlanHistory m_history;
    // The experience box's chosen line as the research step to each level left it, so that redo
    // brings it back too: undoing to level 0 empties the box.
    std::vector<int> m_stepExpLine;
    // The plan's name: the name it was last saved under, or the one setPlan gave it. Empty for a
    // plan that has none yet.
    QString m_planName;
    // Whether File, Save proposes m_planName: for a plan that was opened or pasted with a name.
    // A plan begun here proposes its profession's name, even after a save.
    bool m_proposesOwnName = false;
    QString m_gameDir;
    QString m_clickSound; // worked out once, with the game directory
    std::unique_ptr<SoundPlayer> m_ownSound;
    SoundPlayer *m_sound = nullptr;
    std::unique_ptr<HearSpellPlayer> m_hear;
    PlanView *m_view = nullptr;
    QAction *m_redo = nullptr;
    SaveWorkflow m_save;
    ReferenceScreens m_reference;
    StepsWindow *m_steps = nullptr;
    // Last, so that a clipboard read still under way ends before the rest of the window goes.
    ClipboardFetch m_clipboard;
};

} // namespace quillmark
