#include "app/main_window.h"

#include "app/dialogs.h"
#include "app/plan_picture.h"
#include "app/plan_view.h"
#include "app/reach_dialog.h"
#include "app/steps_window.h"
#include "io/cp1252.h"
#include "io/game_dir.h"
#include "io/hear_spell.h"
#include "io/launcher.h"
#include "io/locations.h"
#include "io/plan_file.h"
#include "io/plan_reader.h"
#include "io/printing.h"
#include "io/sound.h"
#include "io/web_sites.h"
#include "tables/experience.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QTextDocumentFragment>
#include <array>
#include <utility>

namespace quillmark {
namespace {

// What a new plan from the menu puts into the experience box.
QStringList newPlanExperience()
{
    return {QStringLiteral("Exp: 0"), QStringLiteral("Exp to level: 500"),
            QStringLiteral("Exp for level 2: 500")};
}

} // namespace

MainWindow::MainWindow(WindowSettings settings, QWidget *parent)
    : QMainWindow(parent)
    , m_save(this, settings.programDir)
    , m_reference(this, settings.programDir)
    , m_clipboard(kMaxPlanBytes)
{
    m_sound = settings.sound;
    if (!m_sound) {
        m_ownSound = std::make_unique<QtSoundPlayer>();
        m_sound = m_ownSound.get();
    }

    // The window's fonts are the classic Windows ones; Liberation Sans has the same metrics.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    // Menus and message boxes in the window's family too, at the desktop's size.
    if (QFont font = QApplication::font(); font.family() != QLatin1String("Arial")) {
        font.setFamily(QStringLiteral("Arial"));
        QApplication::setFont(font);
    }

    setWindowTitle(QStringLiteral("Quillmark 1.0"));
    QIcon icon;
    icon.addPixmap(QPixmap(QStringLiteral(":/icon16.png")));
    icon.addPixmap(QPixmap(QStringLiteral(":/icon32.png")));
    setWindowIcon(icon);

    m_view = new PlanView(this);
    setCentralWidget(m_view);
    connectView();
    buildMenus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    Form_Load();
}

MainWindow::~MainWindow()
{
    // A Hear Spell sequence waiting inside this window's handler must not go on without it.
    if (m_hear)
        m_hear->abort();
}

void MainWindow::connectView()
{
    // The view reports slots by number; each reaches the handler of its own control.
    static constexpr std::array<Handler, kSlots> listClicks{
        &MainWindow::List1_Click, &MainWindow::List2_Click, &MainWindow::List3_Click,
        &MainWindow::List4_Click, &MainWindow::List5_Click};
    static constexpr std::array<Handler, kSlots> checkClicks{
        &MainWindow::ListCheck1_Click, &MainWindow::ListCheck2_Click, &MainWindow::ListCheck3_Click,
        &MainWindow::ListCheck4_Click, &MainWindow::ListCheck5_Click};
    auto run = [this](const std::array<Handler, kSlots> &handlers, int slot) {
        const Handler handler = handlers.at(std::size_t(slot - 1));
        (this->*handler)();
    };
    connect(m_view, &PlanView::listClicked, this, [run](int slot) { run(listClicks, slot); });
    connect(m_view, &PlanView::listChecked, this, [run](int slot) { run(checkClicks, slot); });
    connect(m_view, &PlanView::researchClicked, this, &MainWindow::Research_MouseUp);
    connect(m_view, &PlanView::experienceOpened, this, &MainWindow::Infobox_DropDown);
}

// ---------------------------------------------------------------------------------------------
// Menus

void MainWindow::buildMenus()
{
    struct Item {
        const char *name;
        const char *caption; // "-" for a separator, nullptr ends a submenu
        QKeySequence shortcut;
        bool enabled;
        Handler handler;
        const Item *submenu;
        QKeySequence alternate = {}; // a second shortcut
    };
    static const Item fileNew[] = {
        {"FileNewMagician", "Magician", Qt::Key_F1, true, &MainWindow::FileNewMagician_Click,
         nullptr},
        {"FileNewCleric", "Cleric", Qt::Key_F2, true, &MainWindow::FileNewCleric_Click, nullptr},
        {"FileNewMentalist", "Mentalist", Qt::Key_F3, true, &MainWindow::FileNewMentalist_Click,
         nullptr},
        {"FileNewArcanist", "Arcanist", Qt::Key_F4, true, &MainWindow::FileNewArcanist_Click,
         nullptr},
        {nullptr, nullptr, {}, false, nullptr, nullptr},
    };
    static const Item file[] = {
        {"FileNew", "&New", {}, true, nullptr, fileNew},
        {"FileOpen", "&Open...", Qt::CTRL | Qt::Key_O, true, &MainWindow::FileOpen_Click, nullptr},
        {"FileSave", "&Save", {}, true, &MainWindow::FileSave_Click, nullptr},
        {"FilePrint", "&Print", {}, true, &MainWindow::FilePrint_Click, nullptr},
        {"FileSavePicture",
         "Save P&icture...",
         {},
         true,
         &MainWindow::FileSavePicture_Click,
         nullptr},
        {"FileSep1", "-", {}, true, nullptr, nullptr},
        {"FileExit", "E&xit", Qt::CTRL | Qt::Key_Q, true, &MainWindow::FileExit_Click, nullptr},
        {nullptr, nullptr, {}, false, nullptr, nullptr},
    };
    static const Item edit[] = {
        {"EditUndo", "&Undo", Qt::CTRL | Qt::Key_Z, true, &MainWindow::EditUndo_Click, nullptr},
        {"EditRedo", "&Redo", Qt::CTRL | Qt::Key_Y, false, &MainWindow::EditRedo_Click, nullptr,
         Qt::CTRL | Qt::SHIFT | Qt::Key_Z},
        {"EditResearchList",
         "Research List",
         {},
         true,
         &MainWindow::EditResearchList_Click,
         nullptr},
        {"EditSep1", "-", {}, true, nullptr, nullptr},
        {"EditCopyPlan", "&Copy Plan", Qt::CTRL | Qt::Key_C, true, &MainWindow::EditCopyPlan_Click,
         nullptr},
        {"EditPastePlan", "&Paste Plan", Qt::CTRL | Qt::SHIFT | Qt::Key_V, true,
         &MainWindow::EditPastePlan_Click, nullptr},
        {nullptr, nullptr, {}, false, nullptr, nullptr},
    };
    static const Item planMenu[] = {
        {"PlanSteps", "&Steps...", Qt::CTRL | Qt::Key_T, true, &MainWindow::PlanSteps_Click,
         nullptr},
        {"PlanCompare", "&Compare With...", {}, true, &MainWindow::PlanCompare_Click, nullptr},
        {"PlanReach", "&Reach Spells...", {}, true, &MainWindow::PlanReach_Click, nullptr},
        {"PlanSep1", "-", {}, true, nullptr, nullptr},
        {"PlanCopyPicture", "Copy &Picture", {}, true, &MainWindow::PlanCopyPicture_Click, nullptr},
        {nullptr, nullptr, {}, false, nullptr, nullptr},
    };
    static const Item guides[] = {
        {"GeneralClericGuide",
         "General Guide to Clericing",
         {},
         true,
         &MainWindow::GeneralClericGuide_Click,
         nullptr},
        {"GeneralMentGuide",
         "General Guide to Mentalists",
         {},
         true,
         &MainWindow::GeneralMentGuide_Click,
         nullptr},
        {"GeneralArcGuide",
         "General Guide to Arcanists",
         {},
         true,
         &MainWindow::GeneralArcGuide_Click,
         nullptr},
        {"GeneralGuideMage",
         "General Guide to Magicians",
         {},
         true,
         &MainWindow::GeneralGuideMage_Click,
         nullptr},
        {nullptr, nullptr, {}, false, nullptr, nullptr},
    };
    static const Item information[] = {
        {"InfoProfession", "&Profession", Qt::CTRL | Qt::Key_P, true,
         &MainWindow::InfoProfession_Click, nullptr},
        {"infolist", "Spell &List", Qt::CTRL | Qt::Key_L, true, &MainWindow::infolist_Click,
         nullptr},
        {"InfoListen", "&Hear Spell", Qt::CTRL | Qt::Key_H, true, &MainWindow::InfoListen_Click,
         nullptr},
        {"Infostats", "&Stats", Qt::CTRL | Qt::Key_S, true, &MainWindow::Infostats_Click, nullptr},
        {"rapid", "&Rapid", Qt::CTRL | Qt::Key_R, true, &MainWindow::rapid_Click, nullptr},
        {"Infowalls", "&Walls and Ruins", Qt::CTRL | Qt::Key_W, true, &MainWindow::Infowalls_Click,
         nullptr},
        {"Infospell", "Info on &Spell", Qt::CTRL | Qt::Key_I, false, nullptr, nullptr},
        {"Fileview", "&View Spell", Qt::CTRL | Qt::Key_V, false, nullptr, nullptr},
        {"Infoguide", "&Guides", {}, true, nullptr, guides},
        {nullptr, nullptr, {}, false, nullptr, nullptr},
    };
    static const Item webSites[] = {
        {"SPweb", "Zidod Aziv", {}, true, &MainWindow::SPweb_Click, nullptr},
        {"website1", webSites::website1.caption, {}, true, &MainWindow::website1_Click, nullptr},
        {"msofical", "Magestorm:The Offical Site", {}, true, &MainWindow::msofical_Click, nullptr},
        {"everything", "Everything Magestorm", {}, true, &MainWindow::everything_Click, nullptr},
        {"Web3", "Gamestorm Login", {}, true, &MainWindow::Web3_Click, nullptr},
        {nullptr, nullptr, {}, false, nullptr, nullptr},
    };
    static const Item help[] = {
        {"HelpHow", "&How to use this program", {}, true, &MainWindow::HelpHow_Click, nullptr},
        {"helphacks",
         "What can i do about &hackers?",
         {},
         true,
         &MainWindow::helphacks_Click,
         nullptr},
        {"HelpSuck",
         "&Why do I suck at Magestorm?",
         {},
         true,
         &MainWindow::HelpSuck_Click,
         nullptr},
        {"HelpLingo", "&Magestorm Lingo", {}, true, &MainWindow::HelpLingo_Click, nullptr},
        {"helpsep", "-", {}, true, nullptr, nullptr},
        {"HelpAbout", "&About", {}, true, &MainWindow::HelpAbout_Click, nullptr},
        {"Notes", "&Note", {}, true, &MainWindow::Notes_Click, nullptr},
        {"ms2", "Magestorm &2?", {}, true, &MainWindow::ms2_Click, nullptr},
        {"nextver", "Next &Version", {}, true, &MainWindow::nextver_Click, nullptr},
        {"helpweb", "We&b Sites", {}, true, nullptr, webSites},
        {nullptr, nullptr, {}, false, nullptr, nullptr},
    };
    static const Item top[] = {
        {"File", "&File", {}, true, nullptr, file},
        {"Edit", "&Edit", {}, true, nullptr, edit},
        {"Plan", "&Plan", {}, true, nullptr, planMenu},
        {"Information", "&Information", {}, true, nullptr, information},
        {"help", "&Help", {}, true, nullptr, help},
        {nullptr, nullptr, {}, false, nullptr, nullptr},
    };

    auto fill = [this](auto &self, auto *menu, const Item *items) -> void {
        for (const Item *it = items; it->name; ++it) {
            const QString name = QLatin1String(it->name);
            if (it->submenu) {
                QMenu *sub = menu->addMenu(QString::fromLatin1(it->caption));
                sub->setObjectName(name);
                sub->menuAction()->setObjectName(name);
                self(self, sub, it->submenu);
                continue;
            }
            QAction *a = qstrcmp(it->caption, "-") == 0
                             ? menu->addSeparator()
                             : menu->addAction(QString::fromLatin1(it->caption));
            a->setObjectName(name);
            if (it->alternate.isEmpty())
                a->setShortcut(it->shortcut);
            else
                a->setShortcuts({it->shortcut, it->alternate});
            a->setEnabled(it->enabled);
            if (it->handler) {
                Handler h = it->handler;
                connect(a, &QAction::triggered, this, [this, h] { (this->*h)(); });
            }
        }
    };
    fill(fill, menuBar(), top);
    m_redo = action("EditRedo");
}

QAction *MainWindow::action(const char *name) const
{
    return findChild<QAction *>(QLatin1String(name));
}

void MainWindow::planUpdated()
{
    m_redo->setEnabled(m_history.canRedo());
    emit planChanged();
}

void MainWindow::setPlan(const PlanState &plan, const QString &name)
{
    m_history.reset(plan);
    m_planName = name;
    m_proposesOwnName = false;
    m_view->hideRowThirteen();
    m_view->draw(this->plan());
    if (spellList(plan.profession, plan.selected)) {
        m_view->focusList(plan.selected);
        displayList(plan.profession, plan.selected);
    }
    m_view->resetExperience(newPlanExperience());
    if (plan.level > 0)
        Exp();
    // Research by hand from a new plan would have left the box on this line at every level, so
    // redo after an undo brings it back there.
    m_stepExpLine.assign(std::size_t(plan.level) + 1, m_view->experienceLine());
    planUpdated();
}

// ---------------------------------------------------------------------------------------------
// Start-up

void MainWindow::Form_Load()
{
    m_view->resetExperience({QStringLiteral("Exp"), QStringLiteral("Exp to level"),
                             QStringLiteral("Exp for next level")});
    m_view->shareBoxPicture();
    m_gameDir = lookUpGameDirectory().trimmed();
    m_clickSound = clickSoundFile(m_gameDir);
    m_view->setGameDirectory(m_gameDir);
    Setup();
    NewMage();

    m_hear = std::make_unique<HearSpellPlayer>(
        *m_sound,
        [this](const QString &text, bool withCancel) {
            switch (dialogs::question(this, text, withCancel)) {
            case dialogs::Answer::Yes:
                return HearAnswer::Yes;
            case dialogs::Answer::No:
                return HearAnswer::No;
            default:
                return HearAnswer::Cancel;
            }
        },
        [this](const QString &text) { dialogs::information(this, text); }, m_gameDir);
}

void MainWindow::Setup() { m_view->createRows(); }

// ---------------------------------------------------------------------------------------------
// New plans

void MainWindow::startPlan(Profession profession)
{
    // The new plan empties the research record along with everything else.
    m_view->resetExperience(newPlanExperience());
    newPlanOf(profession);
}

void MainWindow::newPlanOf(Profession profession)
{
    const bool selectionChanged = m_history.newPlan(profession);
    m_stepExpLine.clear();
    m_planName.clear();
    m_proposesOwnName = false;
    m_view->hideRowThirteen();
    m_view->draw(plan());
    displayList(profession, 1);
    if (selectionChanged) {
        // List 1's option button became selected: its own handling moves the focus there and
        // plays the selection sound.
        m_view->focusList(1);
        playClick();
    }
    planUpdated();
}

void MainWindow::FileNewMagician_Click() { startPlan(Profession::Magician); }
void MainWindow::FileNewCleric_Click() { startPlan(Profession::Cleric); }
void MainWindow::FileNewMentalist_Click() { startPlan(Profession::Mentalist); }
void MainWindow::FileNewArcanist_Click() { startPlan(Profession::Arcanist); }
void MainWindow::NewMage() { newPlanOf(Profession::Magician); }
void MainWindow::NewCleric() { newPlanOf(Profession::Cleric); }
void MainWindow::NewMent() { newPlanOf(Profession::Mentalist); }
void MainWindow::NewArc() { newPlanOf(Profession::Arcanist); }

// ---------------------------------------------------------------------------------------------
// Display operations

void MainWindow::displayList(Profession profession, int slot)
{
    struct Operation {
        Profession profession;
        int slot;
        Handler display;
    };
    static constexpr Operation operations[] = {
        {Profession::Magician, 1, &MainWindow::Mage_Fire},
        {Profession::Magician, 2, &MainWindow::Mage_Earth},
        {Profession::Magician, 3, &MainWindow::Mage_Shields},
        {Profession::Magician, 4, &MainWindow::Mage_Ice},
        {Profession::Mentalist, 1, &MainWindow::Ment_Movement},
        {Profession::Mentalist, 2, &MainWindow::Ment_Mindattack},
        {Profession::Mentalist, 3, &MainWindow::Ment_DamageResist},
        {Profession::Mentalist, 4, &MainWindow::Ment_Brilliance},
        {Profession::Arcanist, 1, &MainWindow::Arc_Void},
        {Profession::Arcanist, 2, &MainWindow::Arc_Mana},
        {Profession::Arcanist, 3, &MainWindow::Arc_Signs},
        {Profession::Arcanist, 4, &MainWindow::Arc_Protection},
        {Profession::Cleric, 1, &MainWindow::Cleric_Lifegiving},
        {Profession::Cleric, 2, &MainWindow::Cleric_Protections},
        {Profession::Cleric, 3, &MainWindow::Cleric_Concussion},
        {Profession::Cleric, 4, &MainWindow::Cleric_Wounding},
        {Profession::Cleric, 5, &MainWindow::Cleric_Barrier},
    };
    for (const Operation &op : operations)
        if (op.profession == profession && op.slot == slot) {
            (this->*op.display)();
            return;
        }
}

void MainWindow::display(Profession profession, int slot) { m_view->showList(profession, slot); }

void MainWindow::Mage_Fire() { display(Profession::Magician, 1); }
void MainWindow::Mage_Earth() { display(Profession::Magician, 2); }
void MainWindow::Mage_Shields() { display(Profession::Magician, 3); }
void MainWindow::Mage_Ice() { display(Profession::Magician, 4); }
void MainWindow::Cleric_Lifegiving() { display(Profession::Cleric, 1); }
void MainWindow::Cleric_Protections() { display(Profession::Cleric, 2); }
void MainWindow::Cleric_Concussion() { display(Profession::Cleric, 3); }
void MainWindow::Cleric_Wounding() { display(Profession::Cleric, 4); }
void MainWindow::Cleric_Barrier() { display(Profession::Cleric, 5); }
void MainWindow::Ment_Movement() { display(Profession::Mentalist, 1); }
void MainWindow::Ment_Mindattack() { display(Profession::Mentalist, 2); }
void MainWindow::Ment_DamageResist() { display(Profession::Mentalist, 3); }
void MainWindow::Ment_Brilliance() { display(Profession::Mentalist, 4); }
void MainWindow::Arc_Void() { display(Profession::Arcanist, 1); }
void MainWindow::Arc_Mana() { display(Profession::Arcanist, 2); }
void MainWindow::Arc_Signs() { display(Profession::Arcanist, 3); }
void MainWindow::Arc_Protection() { display(Profession::Arcanist, 4); }

// ---------------------------------------------------------------------------------------------
// List selection

bool MainWindow::chooseList(int slot)
{
    m_view->focusList(slot);
    const bool changed = m_history.select(slot);
    m_view->draw(plan());
    displayList(plan().profession, slot);
    // Setting the option button runs its handler, which plays the selection sound; choosing the
    // list that is already selected stays quiet.
    if (changed)
        playClick();
    return changed;
}

void MainWindow::List_Click(int slot)
{
    if (chooseList(slot))
        planUpdated();
}

void MainWindow::ListCheck_Click(int slot)
{
    if (plan().selected != slot)
        List_Click(slot);
}

void MainWindow::List1_Click() { List_Click(1); }
void MainWindow::List2_Click() { List_Click(2); }
void MainWindow::List3_Click() { List_Click(3); }
void MainWindow::List4_Click() { List_Click(4); }
void MainWindow::List5_Click() { List_Click(5); }
void MainWindow::ListCheck1_Click() { ListCheck_Click(1); }
void MainWindow::ListCheck2_Click() { ListCheck_Click(2); }
void MainWindow::ListCheck3_Click() { ListCheck_Click(3); }
void MainWindow::ListCheck4_Click() { ListCheck_Click(4); }
void MainWindow::ListCheck5_Click() { ListCheck_Click(5); }

// ---------------------------------------------------------------------------------------------
// Research, undo and redo

void MainWindow::Research_MouseUp()
{
    const int level = plan().level;
    playClick();
    switch (plan().profession) {
    case Profession::Magician:
        Research_Mage();
        break;
    case Profession::Mentalist:
        Research_Ment();
        break;
    case Profession::Arcanist:
        Research_Arc();
        break;
    case Profession::Cleric:
        Research_Cleric();
        break;
    case Profession::None:
        break;
    }
    Exp();
    if (plan().level > level) {
        m_stepExpLine.resize(std::size_t(plan().level) + 1);
        m_stepExpLine.back() = m_view->experienceLine();
    }
}

void MainWindow::researchStep()
{
    const ResearchOutcome outcome = m_history.research();
    m_view->draw(plan());
    if (outcome == ResearchOutcome::Taken)
        planUpdated();
    if (outcome == ResearchOutcome::MaxLevel)
        dialogs::information(this, QStringLiteral("You can't level any higher then 31!"));
}

void MainWindow::Research_Mage() { researchStep(); }
void MainWindow::Research_Ment() { researchStep(); }
void MainWindow::Research_Arc() { researchStep(); }
void MainWindow::Research_Cleric() { researchStep(); }

void MainWindow::EditResearchList_Click() { Research_MouseUp(); }

void MainWindow::EditUndo_Click()
{
    if (m_history.nextUndo() == PlanHistory::Change::Edit) {
        m_history.undo();
        showWholePlan();
        playClick();
        planUpdated();
        return;
    }
    const UndoOutcome out = m_history.undo();
    if (out.slot == 0)
        return;
    // The step's list is selected first, as a click on its name does: the focus goes to its
    // option button even when the list was selected already, so that Enter researches again.
    m_view->focusList(out.slot);
    m_view->draw(plan());
    displayList(plan().profession, out.slot);
    if (out.selectionChanged)
        playClick();
    if (out.undone) {
        Exp();
        playClick();
    }
    planUpdated();
}

void MainWindow::EditRedo_Click()
{
    if (m_history.nextRedo() == PlanHistory::Change::Edit) {
        m_history.redo();
        showWholePlan();
        playClick();
        planUpdated();
        return;
    }
    const int slot = m_history.redoSlot();
    if (slot == 0)
        return;
    // The step's list is selected as a click on its name does, then the step comes back as the
    // research dispatch took it: its click, the plan as the step left it, the experience box.
    chooseList(slot);
    playClick();
    m_history.redo();
    m_view->draw(plan());
    std::optional<int> line;
    if (std::size_t(plan().level) < m_stepExpLine.size())
        line = m_stepExpLine[std::size_t(plan().level)];
    m_view->showExperience(experienceLines(plan().level), line);
    planUpdated();
}

// ---------------------------------------------------------------------------------------------
// Copy

void MainWindow::EditCopyPlan_Click()
{
    // The text exactly as File, Save writes it, line ends included.
    QGuiApplication::clipboard()->setText(fromWindows1252(planFileText(plan(), planName())));
}

// ---------------------------------------------------------------------------------------------
// Open and paste

// Where File > Save puts plans (the program's folder when it is writable, else the player's own
// plans folder); before the first save has made that folder, the home folder.
QString MainWindow::plansFolder() const
{
    const QString folder = quillmark::plansFolder(m_save.programDir());
    return QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

bool MainWindow::readyToReplace()
{
    SaveWorkflow::Result saved;
    if (!m_save.askToSave(plan(), proposedName(),
                          QStringLiteral("Do you want to save before you open another plan?"),
                          &saved))
        return false;
    rememberSave(saved);
    return true;
}

void MainWindow::putInPlace(const PlanRead &read)
{
    if (!read.ok()) {
        dialogs::information(this, read.error);
        return;
    }
    setPlan(read.plan, read.name);
    m_proposesOwnName = !read.name.isEmpty();
}

void MainWindow::FileOpen_Click()
{
    if (!readyToReplace())
        return;
    const std::optional<QString> path = dialogs::pickFileToOpen(
        this, QStringLiteral("Open"), plansFolder(), QStringLiteral("Plans (*.txt)"));
    if (path)
        putInPlace(readPlanFile(*path));
}

void MainWindow::readClipboardPlan(std::function<void(const PlanRead &)> then)
{
    m_clipboard.fetch(this, [then = std::move(then)](const ClipboardText &clip) {
        switch (clip.kind) {
        case ClipboardText::Kind::Text:
        case ClipboardText::Kind::Nothing:
            return then(readPlanFromClipboardText(clip.text));
        case ClipboardText::Kind::Html:
            // A part of a web page with no plain text beside it: its text as the page shows it.
            return then(readPlanFromClipboardText(
                QTextDocumentFragment::fromHtml(clip.text).toPlainText()));
        case ClipboardText::Kind::TooLarge:
        case ClipboardText::Kind::NoAnswer:
            break;
        }
        PlanRead refused;
        refused.error = clipboardRefusal(clip.kind);
        then(refused);
    });
}

void MainWindow::EditPastePlan_Click()
{
    readClipboardPlan([this](const PlanRead &read) {
        // What is not a plan is said at once: there is nothing to save the current plan for.
        if (read.ok() && !readyToReplace())
            return;
        putInPlace(read);
    });
}

// Named in messages as typed: "/dev/zero", not "zero".
void MainWindow::openAtStartup(const QString &path) { putInPlace(readPlanFile(path, path)); }

// ---------------------------------------------------------------------------------------------
// Experience box

void MainWindow::Exp() { m_view->showExperience(experienceLines(plan().level)); }

void MainWindow::Infobox_DropDown() { playClick(); }

// ---------------------------------------------------------------------------------------------
// Plan file, printing and closing

QString MainWindow::proposedName() const
{
    if (m_proposesOwnName && !m_planName.isEmpty())
        return m_planName;
    return proposedPlanName(plan().profession);
}

QString MainWindow::planName() const { return m_planName.isEmpty() ? proposedName() : m_planName; }

void MainWindow::rememberSave(const SaveWorkflow::Result &saved)
{
    if (saved.outcome == SaveWorkflow::Outcome::Saved)
        m_planName = saved.name;
}

void MainWindow::FileSave_Click() { rememberSave(m_save.save(plan(), proposedName())); }

void MainWindow::FilePrint_Click()
{
    if (plan().level == 0)
        return;
    const PrintResult printed = printLines(printoutLines(plan()));
    if (!printed.ok)
        dialogs::information(this, printed.message);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    SaveWorkflow::Result saved;
    if (!m_save.askToSave(plan(), proposedName(),
                          QStringLiteral("Do you want to save before you exit?"), &saved)) {
        event->ignore();
        return;
    }
    rememberSave(saved);
    if (m_hear)
        m_hear->abort();
    event->accept();
}

void MainWindow::FileExit_Click() { close(); }

// ---------------------------------------------------------------------------------------------
// Sounds and web pages

void MainWindow::playClick() { m_sound->play(m_clickSound); }

void MainWindow::InfoListen_Click() { m_hear->hearSpell(plan()); }

void MainWindow::SPweb_Click() { openDefault(QLatin1String(webSites::spWeb.address)); }
void MainWindow::website1_Click() { openDefault(QLatin1String(webSites::website1.address)); }
void MainWindow::msofical_Click() { openDefault(QLatin1String(webSites::msofical.address)); }
void MainWindow::everything_Click() { openDefault(QLatin1String(webSites::everything.address)); }
void MainWindow::Web3_Click() { openDefault(QLatin1String(webSites::web3.address)); }

// ---------------------------------------------------------------------------------------------
// Reference screens

void MainWindow::Infowalls_Click() { m_reference.wallsAndRuins(plan()); }
void MainWindow::infolist_Click() { m_reference.spellListAdvice(plan()); }
void MainWindow::rapid_Click() { m_reference.rapid(); }
void MainWindow::InfoProfession_Click() { m_reference.profession(plan()); }
void MainWindow::Infostats_Click() { m_reference.stats(plan()); }
void MainWindow::GeneralClericGuide_Click()
{
    m_reference.openDocument(QStringLiteral("guidec.txt"));
}
void MainWindow::GeneralMentGuide_Click()
{
    m_reference.openDocument(QStringLiteral("guidement.txt"));
}
void MainWindow::GeneralArcGuide_Click()
{
    m_reference.openDocument(QStringLiteral("guidearc.txt"));
}
void MainWindow::GeneralGuideMage_Click()
{
    m_reference.openDocument(QStringLiteral("guidemage.txt"));
}
void MainWindow::HelpSuck_Click() { m_reference.openDocument(QStringLiteral("suck.txt")); }
void MainWindow::HelpHow_Click() { m_reference.howToUse(); }
void MainWindow::helphacks_Click() { m_reference.hackers(); }
void MainWindow::HelpLingo_Click() { m_reference.lingo(); }
void MainWindow::HelpAbout_Click() { m_reference.about(); }
void MainWindow::Notes_Click() { m_reference.note(); }
void MainWindow::ms2_Click() { m_reference.sequel(); }
void MainWindow::nextver_Click() { m_reference.nextVersion(); }

// ---------------------------------------------------------------------------------------------
// The whole plan: the steps window, comparison, the spell planner and the picture

StepsWindow *MainWindow::showSteps()
{
    if (!m_steps) {
        m_steps = new StepsWindow(this);
        // Undo and Redo work from the steps window as well.
        m_steps->addActions({action("EditUndo"), m_redo});
        m_steps->setPlan(plan());
        connect(this, &MainWindow::planChanged, m_steps, [this] { m_steps->setPlan(plan()); });
        connect(m_steps, &StepsWindow::planEdited, this, &MainWindow::commitEdit);
        placeBeside(m_steps);
    }
    m_steps->show();
    m_steps->raise();
    m_steps->activateWindow();
    return m_steps;
}

void MainWindow::placeBeside(QWidget *window) const
{
    // To the right of this window where the screen has room, else to its left, else as far
    // right as the screen allows, so that as much of the plan as can be stays in sight.
    const QRect frame = frameGeometry();
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
    const int width = window->frameGeometry().width();
    const int right = frame.right() + 8;
    const int left = frame.left() - 8 - width;
    int x = right;
    if (screen.isValid() && right + width > screen.right() + 1)
        x = left >= screen.left() ? left : std::max(screen.left(), screen.right() + 1 - width);
    window->move(x, frame.top());
}

void MainWindow::PlanSteps_Click() { showSteps(); }

void MainWindow::PlanCompare_Click()
{
    const std::optional<int> source = dialogs::choose(
        this,
        QStringLiteral("Compare this plan with a saved plan file, or with the plan on the "
                       "clipboard?"),
        {QStringLiteral("A Plan &File..."), QStringLiteral("The &Clipboard")});
    if (!source)
        return;
    if (*source == 0) {
        const std::optional<QString> path = dialogs::pickFileToOpen(
            this, QStringLiteral("Compare With"), plansFolder(), QStringLiteral("Plans (*.txt)"));
        if (path)
            compareWith(readPlanFile(*path), QFileInfo(*path).fileName());
        return;
    }
    readClipboardPlan([this](const PlanRead &read) {
        compareWith(read, read.name.trimmed().isEmpty() ? QStringLiteral("Clipboard")
                                                        : read.name.trimmed());
    });
}

void MainWindow::compareWith(const PlanRead &read, const QString &name)
{
    if (!read.ok()) {
        dialogs::information(this, read.error);
        return;
    }
    StepsWindow *steps = showSteps();
    steps->setComparison(read.plan, name);
    // Two plans side by side take a wider window; it moves only if it now covers this one.
    if (steps->frameGeometry().intersects(frameGeometry()))
        placeBeside(steps);
}

void MainWindow::PlanReach_Click()
{
    ReachDialog dialog(plan(), this);
    dialog.adjustSize();
    placeBeside(&dialog);
    dialog.exec();
    if (dialog.appliedPlan())
        commitEdit(*dialog.appliedPlan());
}

QImage MainWindow::picture() const { return planPicture(m_view, plan()); }

void MainWindow::PlanCopyPicture_Click() { QGuiApplication::clipboard()->setImage(picture()); }

void MainWindow::FileSavePicture_Click()
{
    // The plan's name proposed as the file name; a separator in it would name another folder.
    QString fileName = planName() + QStringLiteral(".png");
    fileName.replace(QLatin1Char('/'), QLatin1Char('_'))
        .replace(QLatin1Char('\\'), QLatin1Char('_'));
    const std::optional<QString> path = dialogs::pickFileToSave(
        this, QStringLiteral("Save Picture"), QDir(plansFolder()).filePath(fileName),
        QStringLiteral("Pictures (*.png)"), QStringLiteral("png"));
    if (!path)
        return;
    // Written as a plan is: never through a link, all of it or nothing, and a failure told with
    // the system's reason ("No space left on device").
    if (const WriteResult written =
            writeFileSafely(*path, pngBytes(picture()), Written::Picture, WriteMode::Replace);
        !written.ok)
        dialogs::information(this, written.message);
}

void MainWindow::commitEdit(const PlanState &edited)
{
    if (!m_history.commit(edited))
        return;
    playClick();
    showWholePlan();
    m_stepExpLine.resize(std::size_t(plan().level) + 1, m_view->experienceLine());
    planUpdated();
}

void MainWindow::showWholePlan()
{
    m_view->draw(plan());
    const int slot = plan().selected;
    if (spellList(plan().profession, slot)) {
        m_view->focusList(slot);
        displayList(plan().profession, slot);
    }
    if (plan().level > 0)
        Exp();
    else
        m_view->resetExperience(newPlanExperience());
}

} // namespace quillmark
