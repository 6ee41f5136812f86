#pragma once

#include "plan/plan_state.h"

#include <QComboBox>
#include <QMainWindow>
#include <QPixmap>
#include <array>
#include <memory>
#include <optional>

class QLabel;
class QListWidget;
class QRadioButton;
class QAction;

namespace quillmark {

class SoundPlayer;
class HearSpellPlayer;

// The window's surface: the parchment picture behind every control.
class Form : public QWidget {
public:
    Form(QPixmap background, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_background;
};

// The experience box: a drop-down that tells the window when the player opens its list.
class ExpBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void droppedDown();
};

// The one window of the program: the plan, its controls, menus and handlers.
//
// Controls carry the names players' guides and the tests use (CurrentLevel, Known3, ListCheck2,
// SB4Spell1(7), Recorder, ...). The plan itself lives in a PlanState; after every operation the
// window draws it into the controls.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    // `sound` replaces the window's own sound player (tests record what is played).
    explicit MainWindow(SoundPlayer *sound, QWidget *parent = nullptr);
    ~MainWindow() override;

    const PlanState &plan() const { return m_plan; }
    // Puts a whole plan in place, as it was saved from plan(), and draws it.
    void setPlan(const PlanState &plan);
    QString gameDirectory() const { return m_gameDir; }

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

    // ---- Research and undo ----
    void Research_MouseUp(int button, int shift, int x, int y);
    void Research_Mage();
    void Research_Ment();
    void Research_Arc();
    void Research_Cleric();
    void EditResearchList_Click();
    void EditUndo_Click();

    // ---- Experience box ----
    void Exp();
    void Infobox_Click();
    void Infobox_DropDown();

    // ---- Plan file, printing, closing ----
    enum class SaveResult { Saved, NotSaved, Failed };
    SaveResult FileSave_Click();
    void FilePrint_Click();
    void FileExit_Click();

    // ---- Sounds and web pages ----
    void InfoListen_Click();
    void SPweb_Click();
    void website1_Click();
    void msofical_Click();
    void everything_Click();
    void Web3_Click();

    // ---- Reference screens ----
    void Infowalls_Click();
    void infolist_Click();
    void rapid_Click();
    void InfoProfession_Click();
    void Infostats_Click();
    void GeneralClericGuide_Click();
    void HelpSuck_Click();
    void HelpHow_Click();
    void helphacks_Click();
    void HelpLingo_Click();
    void HelpAbout_Click();
    void Notes_Click();
    void ms2_Click();
    void nextver_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Form_Unload: any closing of the window asks first above level 7.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    QAction *action(const char *name) const;

    void startPlan(Profession profession); // the four menu handlers
    void newPlanOf(Profession profession); // the four new-plan operations
    void display(Profession profession, int slot);
    void List_Click(int slot);
    void ListCheck_Click(int slot);
    void researchStep();
    void playClick();
    void setHelp(const QString &text);
    // The help line's text for the mouse over `watched`; nullopt where it stays unchanged.
    std::optional<QString> helpTextFor(QObject *watched) const;
    void resetInfobox(const QStringList &lines);
    void render();
    template <typename Texts> void showBoxes(const Texts &texts);
    void openDocumentInEditor(const QString &document);

    PlanState m_plan;
    QString m_gameDir;
    std::unique_ptr<SoundPlayer> m_ownSound;
    SoundPlayer *m_sound = nullptr;
    std::unique_ptr<HearSpellPlayer> m_hear;

    QWidget *m_form = nullptr;
    QLabel *m_currentLevel = nullptr;
    QLabel *m_profession = nullptr;
    QLabel *m_spellLists = nullptr;
    QLabel *m_knownHeading = nullptr;
    std::array<QLabel *, kSlots> m_list{};
    std::array<QLabel *, kSlots> m_known{};
    std::array<QRadioButton *, kSlots> m_check{};
    QLabel *m_research = nullptr;
    ExpBox *m_infobox = nullptr;
    std::array<QLabel *, kSlots> m_box{};
    std::array<std::array<QLabel *, kRows>, kSlots> m_req{};
    std::array<std::array<QLabel *, kRows>, kSlots> m_spell{};
    QLabel *m_helper = nullptr;
    QListWidget *m_recorder = nullptr;
    std::array<QListWidget *, kSlots> m_spellgot{};
    QLabel *m_msdir = nullptr;

    // What the controls show now, so that drawing touches only what changed.
    PlanState m_drawn;
    bool m_drawnOnce = false;
};

} // namespace quillmark
