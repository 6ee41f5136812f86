// The window's menu table: every menu item with its name, caption, shortcut and command.

#include "app/main_window.h"

#include "app/menu_table.h"
#include "app/reference_screens.h"
#include "io/forum_copy.h"
#include "io/hear_spell.h"
#include "io/launcher.h"
#include "io/plan_code.h"
#include "io/plan_reader.h"
#include "io/web_sites.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>

namespace quillmark {

// Turns a table of rows into the window's menu bar. The lambdas wrap each kind of work as a
// parameterless command, the table pairs those commands with names and captions, and buildMenuBar
// makes the actions. Keeping m_redo and placing the recent plans come last, because both look up
// finished items by the names the table gave them.
void MainWindow::buildMenus()
{
    // The inner closure captures `handler` by value, because this outer lambda's parameter is gone
    // by the time the item is clicked.
    auto run = [this](void (MainWindow::*handler)()) {
        return [this, handler] { (this->*handler)(); };
    };
    auto newPlan = [this](Profession profession) {
        return [this, profession] { startPlan(profession); };
    };
    // plan() is called inside the inner closure, so a screen shows the plan as it stands at the
    // click, not as it stood when the menus were built.
    auto screen = [this](void (ReferenceScreens::*screenOf)(const PlanState &) const) {
        return [this, screenOf] { (m_reference.*screenOf)(plan()); };
    };
    auto text = [this](void (ReferenceScreens::*textOf)() const) {
        return [this, textOf] { (m_reference.*textOf)(); };
    };
    // Only the pointer is captured, not the characters, so `name` has to live as long as the menu.
    // String literals do; the buffer of a temporary string would not.
    auto document = [this](const char *name) {
        return [this, name] { m_reference.openDocument(QLatin1String(name)); };
    };
    // One row per entry of kWebSites, collected first because the table below copies them into its
    // "helpweb" row.
    std::vector<MenuItem> webSites;
    for (const WebSite &site : kWebSites)
        webSites.push_back({site.menuItem, site.caption, {}, [address = site.address] {
                                // The init-capture copied the address into the closure, since the
                                // loop reference `site` no longer exists at the click.
                                openDefault(QLatin1String(address));
                            }});

    // The plan and its name are read at the click; only the markup is fixed when the row is built.
    auto forumCopyOf = [this](ForumMarkup markup) {
        return [this, markup] {
            QGuiApplication::clipboard()->setText(forumCopy(plan(), m_document.planName(), markup));
        };
    };
    const auto menu = submenu;
    // Each row gives name, caption, shortcut, command, submenu and alternate shortcut in the order
    // of MenuItem's fields, and trailing fields left out take their defaults. That is why Redo
    // writes an empty {} for its submenu: without it, Ctrl+Shift+Z would stand in the submenu's
    // place. Rows without a command, such as "Infospell", come out disabled.
    const std::vector<MenuItem> menus{
        menu(
            "File", "&File",
            {
                menu("FileNew", "&New",
                     {
                         {"FileNewMagician", "Magician", Qt::Key_F1, newPlan(Profession::Magician)},
                         {"FileNewCleric", "Cleric", Qt::Key_F2, newPlan(Profession::Cleric)},
                         {"FileNewMentalist", "Mentalist", Qt::Key_F3,
                          newPlan(Profession::Mentalist)},
                         {"FileNewArcanist", "Arcanist", Qt::Key_F4, newPlan(Profession::Arcanist)},
                     }),
                {"FileOpen", "&Open...", Qt::CTRL | Qt::Key_O, run(&MainWindow::openPlan)},
                {"FileSave", "&Save", {}, run(&MainWindow::savePlan)},
                {"FilePrint", "&Print", {}, run(&MainWindow::printPlan)},
                {"FileSavePicture", "Save P&icture...", {}, run(&MainWindow::savePicture)},
                {"FileSep1", "-"},
                {"FileExit", "E&xit", Qt::CTRL | Qt::Key_Q, [this] { close(); }},
            }),
        menu("Edit", "&Edit",
             {
                 {"EditUndo", "&Undo", Qt::CTRL | Qt::Key_Z, run(&MainWindow::undo)},
                 {"EditRedo",
                  "&Redo",
                  Qt::CTRL | Qt::Key_Y,
                  run(&MainWindow::redo),
                  {},
                  Qt::CTRL | Qt::SHIFT | Qt::Key_Z},
                 {"EditResearchList", "Research List", {}, run(&MainWindow::research)},
                 {"EditSep1", "-"},
                 {"EditCopyPlan", "&Copy Plan", Qt::CTRL | Qt::Key_C, run(&MainWindow::copyPlan)},
                 {"EditCopyPlanCode",
                  "Copy Plan Co&de",
                  {},
                  [this] { QGuiApplication::clipboard()->setText(planCode(plan())); }},
                 menu("EditCopyForum", "Copy for &Forum",
                      {
                          {"EditCopyForumBBCode", "&BBCode", {}, forumCopyOf(ForumMarkup::BBCode)},
                          {"EditCopyForumMarkdown",
                           "&Markdown",
                           {},
                           forumCopyOf(ForumMarkup::Markdown)},
                      }),
                 {"EditPastePlan", "&Paste Plan", Qt::CTRL | Qt::SHIFT | Qt::Key_V,
                  run(&MainWindow::pastePlan)},
             }),
        menu("Plan", "&Plan",
             {
                 {"PlanSteps", "&Steps...", Qt::CTRL | Qt::Key_T, [this] { showSteps(); }},
                 {"PlanCompare", "&Compare With...", {}, run(&MainWindow::comparePlan)},
                 {"PlanReach", "&Reach Spells...", {}, run(&MainWindow::reachSpells)},
                 {"PlanSep1", "-"},
                 {"PlanCopyPicture",
                  "Copy &Picture",
                  {},
                  [this] { QGuiApplication::clipboard()->setImage(picture()); }},
             }),
        menu("Information", "&Information",
             {
                 {"InfoProfession", "&Profession", Qt::CTRL | Qt::Key_P,
                  screen(&ReferenceScreens::profession)},
                 {"infolist", "Spell &List", Qt::CTRL | Qt::Key_L,
                  screen(&ReferenceScreens::spellListAdvice)},
                 {"InfoListen", "&Hear Spell", Qt::CTRL | Qt::Key_H,
                  [this] { m_hear->hearSpell(plan()); }},
                 {"Infostats", "&Stats", Qt::CTRL | Qt::Key_S, screen(&ReferenceScreens::stats)},
                 {"rapid", "&Rapid", Qt::CTRL | Qt::Key_R, text(&ReferenceScreens::rapid)},
                 {"Infowalls", "&Walls and Ruins", Qt::CTRL | Qt::Key_W,
                  screen(&ReferenceScreens::wallsAndRuins)},
                 {"Infospell", "Info on &Spell", Qt::CTRL | Qt::Key_I},
                 {"Fileview", "&View Spell", Qt::CTRL | Qt::Key_V},
                 menu("Infoguide", "&Guides",
                      {
                          {"GeneralClericGuide",
                           "General Guide to Clericing",
                           {},
                           document("guidec.txt")},
                          // The guides to the other three professions, opened as the Cleric's is.
                          {"GeneralMentGuide",
                           "General Guide to Mentalists",
                           {},
                           document("guidement.txt")},
                          {"GeneralArcGuide",
                           "General Guide to Arcanists",
                           {},
                           document("guidearc.txt")},
                          {"GeneralGuideMage",
                           "General Guide to Magicians",
                           {},
                           document("guidemage.txt")},
                      }),
             }),
        menu("help", "&Help",
             {
                 {"HelpHow", "&How to use this program", {}, text(&ReferenceScreens::howToUse)},
                 {"helphacks",
                  "What can i do about &hackers?",
                  {},
                  text(&ReferenceScreens::hackers)},
                 {"HelpSuck", "&Why do I suck at Magestorm?", {}, document("suck.txt")},
                 {"HelpLingo", "&Magestorm Lingo", {}, text(&ReferenceScreens::lingo)},
                 {"helpsep", "-"},
                 {"HelpAbout", "&About", {}, text(&ReferenceScreens::about)},
                 {"Notes", "&Note", {}, text(&ReferenceScreens::note)},
                 {"ms2", "Magestorm &2?", {}, text(&ReferenceScreens::sequel)},
                 {"nextver", "Next &Version", {}, text(&ReferenceScreens::nextVersion)},
                 menu("helpweb", "We&b Sites", webSites),
             }),
    };
    // Must come before the lookups below, as no action exists until now. The table is a local that
    // ends with this method; each connection keeps its own copy of its command.
    buildMenuBar(this, menuBar(), menus);
    m_redo = action("EditRedo");
    // fillMenu enables an item that has a command, so Redo has to be switched off here; a new
    // window has nothing to redo.
    m_redo->setEnabled(false);
    // The recent plans, under Open.
    auto *file = findChild<QMenu *>(QStringLiteral("File"));
    // `file` is the menu made from the table's "File" row, so renaming that row would make
    // findChild return null here. As its child, the new menu is deleted with it.
    auto *recent = new QMenu(QStringLiteral("&Recent Plans"), file);
    recent->setObjectName(QStringLiteral("FileRecent"));
    recent->menuAction()->setObjectName(QStringLiteral("FileRecent"));
    // insertMenu puts the menu before the given action, so naming Save places it between Open and
    // Save.
    file->insertMenu(action("FileSave"), recent);
    // readyToReplace is asked before the file is read, so a refusal leaves the current plan in
    // place.
    m_recent.showIn(recent, this, [this](const QString &path) {
        if (readyToReplace())
            putInPlace(readPlanFile(path), path);
    });
}

} // namespace quillmark
