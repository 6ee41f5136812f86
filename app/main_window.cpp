#include "app/main_window.h"

#include "app/dialogs.h"
#include "app/parchment.h"
#include "app/pictures.h"
#include "app/plan_picture.h"
#include "app/plan_view.h"
#include "app/reach_dialog.h"
#include "app/steps_window.h"
#include "app/window_placement.h"
#include "io/cp1252.h"
#include "io/game_dir.h"
#include "io/hear_spell.h"
#include "io/locations.h"
#include "io/plan_file.h"
#include "io/plan_reader.h"
#include "io/printing.h"
#include "io/sound.h"
#include "tables/experience.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <vector>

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
    , m_recent(settings.settings)
    , m_save(this, settings.programDir)
    , m_reference(this, settings.programDir)
    , m_recovery(settings.dataFolder)
    , m_clipboard(kMaxPlanBytes, kMaxPlanHtmlBytes)
{
    // Before there are controls: a change of the window's flags re-parents every child.
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    m_sound = settings.sound;
    if (!m_sound) {
        m_ownSound = std::make_unique<QtSoundPlayer>();
        m_sound = m_ownSound.get();
    }

    // Menus and message boxes in the window's family too (main() has done it already).
    parchment::useFamilyInApplication();

    showTitle();
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(quillmark::picture(QStringLiteral(":/icon16.png"))));
    icon.addPixmap(QPixmap::fromImage(quillmark::picture(QStringLiteral(":/icon32.png"))));
    setWindowIcon(icon);

    m_view = new PlanView(this);
    setCentralWidget(m_view);
    connect(m_view, &PlanView::listClicked, this, &MainWindow::chooseList);
    connect(m_view, &PlanView::listChecked, this, &MainWindow::listChecked);
    connect(m_view, &PlanView::researchClicked, this, &MainWindow::research);
    connect(m_view, &PlanView::experienceOpened, this, &MainWindow::playClick);
    connect(&m_document, &PlanDocument::changed, this, &MainWindow::documentChanged);
    // The plan is kept a moment after a change: the window draws the change first (writing waits
    // for the disk), and a quick run of changes (Enter held down) is written once, never later
    // than this after the first of them.
    m_keepTimer.setSingleShot(true);
    m_keepTimer.setInterval(100);
    connect(&m_keepTimer, &QTimer::timeout, this, [this] {
        // A plan with nothing to lose (a new plan, untouched) is not worth offering back.
        if (!m_document.holdsWork())
            m_recovery.clear();
        else
            m_recovery.keep(m_document.record());
    });
    m_pictureWrites.setMaxThreadCount(1);
    // It yields to the window whenever both want the processor. Not the idle priority: on Linux
    // that runs only on a processor nothing else wants, so beside a game keeping every core busy
    // the picture would never be written, and quitting would wait for it.
    m_pictureWrites.setThreadPriority(QThread::LowPriority);
    buildMenus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setAcceptDrops(true);
    formLoad();
}

MainWindow::~MainWindow()
{
    // A picture being written is finished, not lost with the window.
    m_pictureWrites.waitForDone();
    // A Hear Spell sequence waiting inside this window's handler must not go on without it.
    if (m_hear)
        m_hear->abort();
}

QAction *MainWindow::action(const char *name) const
{
    return findChild<QAction *>(QLatin1String(name));
}

// ---------------------------------------------------------------------------------------------
// The document

void MainWindow::documentChanged(PlanDocument::Changes what)
{
    using Change = PlanDocument::Change;
    if (what & Change::Plan)
        m_view->draw(plan());
    if (what & Change::WholePlan) {
        showWholePlan(false);
        playClick();
    }
    if (what & (Change::Name | Change::Modified))
        showTitle();
    if (what & Change::History)
        m_redo->setEnabled(m_document.canRedo());
    if (m_recovery.active() && !m_keepTimer.isActive())
        m_keepTimer.start();
}

void MainWindow::showTitle()
{
    // A plan with no name yet is the program's own title; the unsaved mark as the desktop shows
    // it ("Ann* - Quillmark 1.0").
    const QString name = m_document.name();
    setWindowTitle(name.isEmpty() ? QStringLiteral("Quillmark 1.0[*]")
                                  : name + QStringLiteral("[*] - Quillmark 1.0"));
    setWindowFilePath(m_document.filePath());
    setWindowModified(m_document.modified());
}

void MainWindow::setPlan(const PlanState &plan, const QString &name)
{
    placePlan(plan, name, PlanDocument::Source::Hand);
}

void MainWindow::placePlan(const PlanState &plan, const QString &name, PlanDocument::Source source,
                           const QString &path)
{
    m_document.setPlan(plan, name, source, path);
    showWholePlan(true);
}

void MainWindow::showWholePlan(bool fresh)
{
    m_view->hideRowThirteen();
    if (spellList(plan().profession, plan().selected)) {
        m_view->focusList(plan().selected);
        m_view->showList(plan().profession, plan().selected);
    }
    if (fresh || plan().level == 0)
        m_view->resetExperience(newPlanExperience());
    if (plan().level > 0)
        showLevelExperience();
    // Research by hand from a new plan would have left the box on this line at every level, so
    // redo after an undo brings it back there.
    m_document.fillExperienceLines(m_view->experienceLine());
}

// ---------------------------------------------------------------------------------------------
// Start-up

void MainWindow::formLoad()
{
    m_view->resetExperience({QStringLiteral("Exp"), QStringLiteral("Exp to level"),
                             QStringLiteral("Exp for next level")});
    m_view->shareBoxPicture();
    m_gameDir = lookUpGameDirectory().trimmed();
    m_clickSound = clickSoundFile(m_gameDir);
    m_view->setGameDirectory(m_gameDir);
    newPlanOf(Profession::Magician);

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

// ---------------------------------------------------------------------------------------------
// The plan by hand

void MainWindow::startPlan(Profession profession)
{
    // The new plan empties the research record along with everything else.
    m_view->resetExperience(newPlanExperience());
    newPlanOf(profession);
}

void MainWindow::newPlanOf(Profession profession)
{
    const bool selectionChanged = m_document.newPlan(profession);
    m_view->hideRowThirteen();
    m_view->showList(profession, 1);
    if (selectionChanged) {
        // List 1's option button became selected: its own handling moves the focus there and
        // plays the selection sound.
        m_view->focusList(1);
        playClick();
    }
}

// The 17 display operations of the lists (Mage_Fire to Arc_Protection) are one: the view's
// showList, which shows nothing where the profession has no such list.
bool MainWindow::chooseList(int slot)
{
    m_view->focusList(slot);
    const bool changed = m_document.select(slot);
    m_view->showList(plan().profession, slot);
    // Setting the option button runs its handler, which plays the selection sound; choosing the
    // list that is already selected stays quiet.
    if (changed)
        playClick();
    return changed;
}

void MainWindow::listChecked(int slot)
{
    if (plan().selected != slot)
        chooseList(slot);
}

// The research of the four professions (Research_Mage to Research_Cleric) is one rule.
void MainWindow::research()
{
    playClick();
    const ResearchOutcome outcome = m_document.research();
    if (outcome == ResearchOutcome::MaxLevel)
        dialogs::information(this, QStringLiteral("You can't level any higher then 31!"));
    showLevelExperience();
    if (outcome == ResearchOutcome::Taken)
        m_document.keepExperienceLine(m_view->experienceLine());
}

void MainWindow::undo()
{
    // A whole plan that comes back is drawn when the document tells of it.
    if (m_document.nextUndo() != PlanDocument::Next::Step) {
        m_document.undo();
        return;
    }
    const UndoOutcome out = m_document.undo();
    // The step's list is selected first, as a click on its name does: the focus goes to its
    // option button even when the list was selected already, so that Enter researches again.
    m_view->focusList(out.slot);
    m_view->showList(plan().profession, out.slot);
    if (out.selectionChanged)
        playClick();
    showLevelExperience();
    playClick();
}

void MainWindow::redo()
{
    if (m_document.nextRedo() != PlanDocument::Next::Step) {
        m_document.redo();
        return;
    }
    // The step's list is selected as a click on its name does, then the step comes back as the
    // research dispatch took it: its click, the plan as the step left it, the experience box.
    chooseList(m_document.redoSlot());
    playClick();
    m_document.redo();
    m_view->showExperience(experienceLines(plan().level), m_document.experienceLine());
}

void MainWindow::showLevelExperience() { m_view->showExperience(experienceLines(plan().level)); }

void MainWindow::playClick() { m_sound->play(m_clickSound); }

// ---------------------------------------------------------------------------------------------
// Plans in and out

void MainWindow::copyPlan()
{
    // The text exactly as File, Save writes it, line ends included.
    QGuiApplication::clipboard()->setText(
        fromWindows1252(planFileText(plan(), m_document.planName())));
}

// Where File > Save puts plans (the program's folder when it is writable, else the player's own
// plans folder); before the first save has made that folder, the home folder.
QString MainWindow::plansFolder() const
{
    const QString folder = quillmark::plansFolder(m_save.programDir());
    return QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

bool MainWindow::askToSave(const QString &question)
{
    if (!m_document.modified())
        return true;
    SaveWorkflow::Result saved;
    if (!m_save.askToSave(plan(), m_document.proposedName(), question, &saved))
        return false;
    rememberSave(saved);
    return true;
}

bool MainWindow::readyToReplace()
{
    return askToSave(QStringLiteral("Do you want to save before you open another plan?"));
}

void MainWindow::putInPlace(const PlanRead &read, const QString &path)
{
    if (!read.ok()) {
        dialogs::information(this, read.error);
        return;
    }
    placePlan(read.plan, read.name,
              path.isEmpty() ? PlanDocument::Source::Text : PlanDocument::Source::File, path);
    if (!path.isEmpty())
        m_recent.add(path);
    if (!read.note.isEmpty())
        dialogs::information(this, read.note);
}

// The plan on the clipboard: in its text, or in its HTML where it holds no text.
void MainWindow::readClipboardPlan(std::function<void(const PlanRead &)> then)
{
    m_clipboard.fetch(this, [then = std::move(then)](const ClipboardText &clip) {
        switch (clip.kind) {
        case ClipboardText::Kind::Text:
        case ClipboardText::Kind::Nothing:
            return then(readPlanFromClipboardText(clip.text));
        case ClipboardText::Kind::Html:
            return then(readPlanFromClipboardText({}, clip.text));
        case ClipboardText::Kind::TooLarge:
        case ClipboardText::Kind::NoAnswer:
            break;
        }
        PlanRead refused;
        refused.error = clipboardRefusal(clip.kind);
        then(refused);
    });
}

void MainWindow::openPlan()
{
    if (!readyToReplace())
        return;
    const std::optional<QString> path = dialogs::pickFileToOpen(
        this, QStringLiteral("Open"), plansFolder(), QStringLiteral("Plans (*.txt)"));
    if (path)
        putInPlace(readPlanFile(*path), *path);
}

void MainWindow::pastePlan()
{
    readClipboardPlan([this](const PlanRead &read) {
        // What is not a plan is said at once: there is nothing to save the current plan for.
        if (read.ok() && !readyToReplace())
            return;
        putInPlace(read);
    });
}

namespace {

// The one local file a drag brings; empty when it brings none or several.
QString droppedFile(const QMimeData *data)
{
    const QList<QUrl> urls = data->urls();
    return urls.size() == 1 && urls.front().isLocalFile() ? urls.front().toLocalFile() : QString();
}

} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *dragged = event->mimeData();
    if (!droppedFile(dragged).isEmpty() || (!dragged->hasUrls() && dragged->hasText()))
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QMimeData *dragged = event->mimeData();
    const QString path = droppedFile(dragged);
    if (path.isEmpty() && (dragged->hasUrls() || !dragged->hasText()))
        return;
    event->acceptProposedAction();
    if (!path.isEmpty()) {
        // As File, Open with this file picked.
        if (readyToReplace())
            putInPlace(readPlanFile(path), path);
        return;
    }
    // As Edit, Paste Plan with this text.
    const PlanRead read = readPlanText(dragged->text().toUtf8(), QLatin1String(kDroppedTextSource));
    if (read.ok() && !readyToReplace())
        return;
    putInPlace(read);
}

// Named in messages as typed: "/dev/zero", not "zero".
void MainWindow::openAtStartup(const QString &path) { putInPlace(readPlanFile(path, path), path); }

void MainWindow::rememberSave(const SaveWorkflow::Result &saved)
{
    if (saved.outcome != SaveWorkflow::Outcome::Saved)
        return;
    m_document.markSaved(saved.name, saved.path);
    m_recent.add(saved.path);
}

void MainWindow::savePlan() { rememberSave(m_save.save(plan(), m_document.proposedName())); }

void MainWindow::printPlan()
{
    if (plan().level == 0)
        return;
    const PrintResult printed = printLines(printoutLines(plan()));
    if (!printed.ok)
        dialogs::information(this, printed.message);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!askToSave(QStringLiteral("Do you want to save before you exit?"))) {
        event->ignore();
        return;
    }
    if (m_hear)
        m_hear->abort();
    // A normal exit, saved or not, leaves nothing to bring back.
    m_keepTimer.stop();
    m_recovery.clear();
    event->accept();
}

void MainWindow::offerRecovery()
{
    const std::optional<QByteArray> left = m_recovery.left();
    if (!left)
        return;
    PlanDocument found;
    if (found.restore(*left) && found.holdsWork() &&
        dialogs::question(this,
                          QStringLiteral("Quillmark did not close normally. Bring back the plan "
                                         "%1 at level %2?")
                              .arg(found.planName())
                              .arg(found.plan().level),
                          false) == dialogs::Answer::Yes) {
        m_document.restore(*left);
        showWholePlan(true);
        return;
    }
    // Offered once: what was left goes, and the Magician plan of start-up stays.
    m_recovery.clear();
}

// ---------------------------------------------------------------------------------------------
// The whole plan: the steps window, comparison, the spell planner and the picture

StepsWindow *MainWindow::showSteps()
{
    if (!m_steps) {
        m_steps = new StepsWindow(m_document, this);
        // Undo and Redo work from the steps window as well.
        m_steps->addActions({action("EditUndo"), m_redo});
        placeBeside(m_steps);
    }
    m_steps->show();
    m_steps->raise();
    m_steps->activateWindow();
    return m_steps;
}

void MainWindow::placeBeside(QWidget *window, const std::optional<QSize> &size) const
{
    quillmark::placeBeside(window, this, m_view->mapToGlobal(m_view->shownSpellBox().topLeft()).x(),
                           size);
}

void MainWindow::comparePlan()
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
    if (!read.note.isEmpty())
        dialogs::information(this, read.note);
    StepsWindow *steps = showSteps();
    steps->drawOnceActive();
    steps->setComparison(read.plan, name, [this, steps](const QSize &size) {
        // Two plans side by side take a wider window; it moves only if it would cover this one
        // or run off the screen.
        QRect frame = steps->frameGeometry();
        frame.setSize(frame.size() + size - steps->size());
        const QScreen *where = screen();
        if (frame.intersects(frameGeometry()) ||
            (where && !where->availableGeometry().contains(frame)))
            placeBeside(steps, size);
        else if (size != steps->size())
            steps->resize(size);
    });
}

void MainWindow::reachSpells()
{
    // Made once and kept for the plans of its profession: making one takes several frames.
    if (m_reach && m_reach->profession() == plan().profession) {
        m_reach->startAgain(plan());
    } else {
        delete m_reach;
        m_reach = new ReachDialog(plan(), this);
    }
    m_reach->adjustSize();
    placeBeside(m_reach);
    m_reach->exec();
    if (m_reach->appliedPlan())
        m_document.commitEdit(*m_reach->appliedPlan());
}

QImage MainWindow::picture() const { return planPicture(m_view, plan()); }

void MainWindow::savePicture()
{
    // The plan's name proposed as the file name; a separator in it would name another folder.
    QString fileName = m_document.planName() + QStringLiteral(".png");
    fileName.replace(QLatin1Char('/'), QLatin1Char('_'))
        .replace(QLatin1Char('\\'), QLatin1Char('_'));
    const std::optional<QString> path = dialogs::pickFileToSave(
        this, QStringLiteral("Save Picture"), QDir(plansFolder()).filePath(fileName),
        QStringLiteral("Pictures (*.png)"), QStringLiteral("png"));
    if (!path)
        return;
    // The window taken as it is now; the rest waits for nothing on screen. Written as a plan is:
    // never through a link, all of it or nothing, and a failure told with the system's reason
    // ("No space left on device").
    m_pictureWrites.start([this, parts = pictureParts(m_view), shown = plan(), where = *path] {
        const WriteResult written = writeFileSafely(where, pngBytes(planPicture(parts, shown)),
                                                    Written::Picture, WriteMode::Replace);
        if (!written.ok)
            QMetaObject::invokeMethod(
                this, [this, message = written.message] { dialogs::information(this, message); },
                Qt::QueuedConnection);
    });
}

} // namespace quillmark
