#include "app/main_window.h"

#include "app/dialogs.h"
#include "app/plain_label.h"
#include "info/help_texts.h"
#include "info/profession_info.h"
#include "info/spell_advice.h"
#include "io/game_dir.h"
#include "io/hear_spell.h"
#include "io/launcher.h"
#include "io/plan_file.h"
#include "io/printing.h"
#include "io/sound.h"
#include "io/web_sites.h"
#include "plan/research.h"
#include "tables/experience.h"
#include "tables/walls.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>

namespace quillmark {
namespace {

const QColor kGray(128, 128, 128);
const QColor kGreen(0, 128, 0);
const QColor kDarkRed(192, 0, 0);
const QColor kBackground(182, 156, 114);
const QColor kLightBackground(192, 169, 135);

constexpr QPoint kDisplayPos(232, 24);
constexpr int kRowStep = 16;

const QString kInfoboxHelp = QStringLiteral(
    "A list of exp, exp to level, exp for next level, and number of walls or ruins that may be "
    "casted");
const QString kListHelp = QStringLiteral("Click there to select that spell list");
const QString kClickSound = QStringLiteral("\\empty.wav");

QFont arial(qreal points, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void setForeground(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    if (p.color(QPalette::WindowText) == c)
        return;
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

void setBackground(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
QString qs(const std::string &s) { return QString::fromStdString(s); }

QString programDirectory()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

// A document beside the program.
QString programFile(const QString &name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

// Brings a list box in line with its record, touching only the entries that differ.
template <typename T, typename ToText>
void syncList(QListWidget *box, const std::vector<T> &drawn, const std::vector<T> &now,
              ToText toText)
{
    std::size_t same = 0;
    while (same < drawn.size() && same < now.size() && drawn[same] == now[same])
        ++same;
    while (std::size_t(box->count()) > same)
        delete box->takeItem(box->count() - 1);
    for (std::size_t i = same; i < now.size(); ++i)
        box->addItem(toText(now[i]));
}

int vbButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

} // namespace

Form::Form(QPixmap background, QWidget *parent)
    : QWidget(parent)
    , m_background(std::move(background))
{
    // The picture covers the whole form, so nothing needs painting beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Form::paintEvent(QPaintEvent *event)
{
    // Only the parts that changed: a research step repaints a few labels, not the window.
    QPainter painter(this);
    for (const QRect &r : event->region()) {
        if (m_background.isNull())
            painter.fillRect(r, kBackground);
        else
            painter.drawPixmap(r, m_background, r);
    }
}

void ExpBox::showPopup()
{
    emit droppedDown();
    QComboBox::showPopup();
}

MainWindow::MainWindow(QWidget *parent)
    : MainWindow(nullptr, parent)
{
}

MainWindow::MainWindow(SoundPlayer *sound, QWidget *parent)
    : QMainWindow(parent)
{
    if (!sound) {
        m_ownSound = std::make_unique<QtSoundPlayer>();
        sound = m_ownSound.get();
    }
    m_sound = sound;

    // The window's fonts are the classic Windows ones; Liberation Sans has the same metrics.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));

    setWindowTitle(QStringLiteral("Quillmark 1.0"));
    QIcon icon;
    icon.addPixmap(QPixmap(QStringLiteral(":/icon16.png")));
    icon.addPixmap(QPixmap(QStringLiteral(":/icon32.png")));
    setWindowIcon(icon);

    buildControls();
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

// ---------------------------------------------------------------------------------------------
// The window as designed: every control at its place, before start-up fills it in.

void MainWindow::buildControls()
{
    m_form = new Form(QPixmap(QStringLiteral(":/background.png")), this);
    m_form->setObjectName(QStringLiteral("Form"));
    // The design's client area is 390 x 285, but the help line below y 272 needs two lines for
    // its longer texts; the form is as tall as the background picture so that none is cut off.
    m_form->setFixedSize(390, 304);
    // Controls without a font of their own use the form's.
    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPointSizeF(8.25);
    formFont.setBold(true);
    m_form->setFont(formFont);
    setCentralWidget(m_form);

    auto label = [this](const char *name, const QRect &r, const QString &text, const QFont &font,
                        Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
        auto *l = new PlainLabel(text, m_form);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(r);
        l->setFont(font);
        l->setAlignment(align);
        return l;
    };

    // The level is one pixel shorter than designed, and so are the spell rows below: drawn at
    // their design heights they overlap the control beneath by a pixel, which nobody sees but
    // which makes every change to one of them repaint its neighbour too.
    m_currentLevel = label("CurrentLevel", {0, 0, 41, 32}, QStringLiteral("0"), arial(19.5, true),
                           Qt::AlignHCenter | Qt::AlignTop);
    m_profession =
        label("Profession", {48, 0, 129, 33}, QStringLiteral("Profession"), arial(18, true));
    m_spellLists =
        label("SpellLists", {8, 32, 65, 17}, QStringLiteral("Spell Lists"), arial(9.75, true));
    m_knownHeading = label("Known", {152, 32, 44, 16}, QStringLiteral("Known"), arial(9.75, true));
    m_knownHeading->adjustSize();

    constexpr int checkY[kSlots] = {58, 82, 106, 128, 154};
    for (int i = 0; i < kSlots; ++i) {
        const int n = i + 1;
        const int y = 56 + 24 * i;
        m_list[i] = label(qPrintable(QStringLiteral("List%1").arg(n)), {24, y, 29, 16},
                          QStringLiteral("List%1").arg(n), arial(9.75, true));
        m_list[i]->adjustSize();
        m_known[i] = label(qPrintable(QStringLiteral("Known%1").arg(n)), {152, y, 44, 17},
                           QStringLiteral("1"), arial(9.75, true), Qt::AlignHCenter | Qt::AlignTop);

        auto *check = new QRadioButton(QStringLiteral("Option1"), m_form);
        check->setObjectName(QStringLiteral("ListCheck%1").arg(n));
        check->setGeometry(8, checkY[i], 13, 13);
        setBackground(check, i < 2 ? kBackground : kLightBackground);
        check->installEventFilter(this);
        connect(check, &QRadioButton::toggled, this, [this, n](bool on) {
            if (on)
                ListCheck_Click(n);
        });
        m_check[i] = check;
    }
    for (int i = 0; i + 1 < kSlots; ++i)
        setTabOrder(m_check[i], m_check[i + 1]);

    m_research = new PlainLabel(m_form);
    m_research->setObjectName(QStringLiteral("Research"));
    m_research->setGeometry(8, 184, 131, 21);
    m_research->setPixmap(QPixmap(QStringLiteral(":/research.png")));

    m_infobox = new ExpBox(m_form);
    m_infobox->setObjectName(QStringLiteral("Infobox"));
    m_infobox->setGeometry(10, 216, 129, 22);
    m_infobox->setFont(arial(8.25, true));
    {
        QPalette p = m_infobox->palette();
        p.setColor(QPalette::Base, kLightBackground);
        p.setColor(QPalette::Button, kLightBackground);
        m_infobox->setPalette(p);
    }
    connect(m_infobox, &QComboBox::activated, this, [this] { Infobox_Click(); });
    connect(m_infobox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            Infobox_Click();
    });
    connect(m_infobox, &ExpBox::droppedDown, this, &MainWindow::Infobox_DropDown);

    constexpr QPoint boxPos[kSlots] = {{232, 24}, {456, 24}, {456, 272}, {616, 272}, {616, 24}};
    for (int b = 0; b < kSlots; ++b) {
        auto *box = new PlainLabel(m_form);
        box->setObjectName(QStringLiteral("SpellBox%1").arg(b + 1));
        box->setGeometry(QRect(boxPos[b], QSize(152, 244)));
        box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_box[b] = box;

        // Row 1 of each box is part of the design; Setup adds the others. The rows take their
        // font and first colour from the box, which is much cheaper than 130 fonts and palettes
        // of their own.
        box->setFont(arial(8.25, true));
        setForeground(box, kGray);
        const bool box5 = b == 4;
        auto *req = new PlainLabel(QStringLiteral("1"), box);
        req->setObjectName(QStringLiteral("SB%1Req1(1)").arg(b + 1));
        req->setGeometry(box5 ? 16 : 8, 16, 20, kRowStep);
        req->setAlignment((box5 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop);
        auto *spell = new PlainLabel(QStringLiteral("Spells"), box);
        spell->setObjectName(QStringLiteral("SB%1Spell1(1)").arg(b + 1));
        spell->setGeometry(box5 ? 48 : 40, 16, 89, kRowStep);
        spell->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_req[b][0] = req;
        m_spell[b][0] = spell;
    }
    m_box[0]->setPixmap(QPixmap(QStringLiteral(":/spellbox.png")));

    QFont helperFont(QStringLiteral("Arial"));
    helperFont.setPointSizeF(8.25);
    m_helper =
        label("Helper", {0, 272, 386, 25}, QString(), helperFont, Qt::AlignHCenter | Qt::AlignTop);
    m_helper->setWordWrap(true);

    // The research record, kept below the visible part of the window.
    // No player ever sees them, so they stay hidden: a shown list box lays out all its rows
    // again after every change, which would cost more than the research step itself.
    auto recordBox = [this](const QString &name, int x, int width) {
        auto *box = new QListWidget(m_form);
        box->setObjectName(name);
        box->setGeometry(x, 320, width, 121);
        box->setUniformItemSizes(true);
        box->hide();
        return box;
    };
    m_recorder = recordBox(QStringLiteral("Recorder"), 0, 73);
    constexpr int recordX[kSlots] = {72, 208, 344, 480, 616};
    for (int i = 0; i < kSlots; ++i)
        m_spellgot[i] = recordBox(QStringLiteral("Spellgot%1").arg(i + 1), recordX[i], 137);
    m_msdir = label("msdir", {104, 320, 39, 13}, QStringLiteral("Label1"), formFont);
    m_msdir->setAutoFillBackground(true);

    // The help line follows the mouse; every control reports its moves so that only the empty
    // background clears the line.
    m_form->setMouseTracking(true);
    m_form->installEventFilter(this);
    for (QWidget *w : m_form->findChildren<QWidget *>()) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

void MainWindow::buildMenus()
{
    using Handler = void (MainWindow::*)();
    struct Item {
        const char *name;
        const char *caption; // "-" for a separator, nullptr ends a submenu
        QKeySequence shortcut;
        bool enabled;
        Handler handler;
        const Item *submenu;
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
        {"FileSave", "&Save", {}, true, nullptr, nullptr},
        {"FilePrint", "&Print", {}, true, &MainWindow::FilePrint_Click, nullptr},
        {"FileSep1", "-", {}, true, nullptr, nullptr},
        {"FileExit", "E&xit", Qt::CTRL | Qt::Key_Q, true, &MainWindow::FileExit_Click, nullptr},
        {nullptr, nullptr, {}, false, nullptr, nullptr},
    };
    static const Item edit[] = {
        {"EditUndo", "&Undo", Qt::CTRL | Qt::Key_Z, true, &MainWindow::EditUndo_Click, nullptr},
        {"EditResearchList",
         "Research List",
         {},
         true,
         &MainWindow::EditResearchList_Click,
         nullptr},
        {nullptr, nullptr, {}, false, nullptr, nullptr},
    };
    static const Item guides[] = {
        {"GeneralClericGuide",
         "General Guide to Clericing",
         {},
         true,
         &MainWindow::GeneralClericGuide_Click,
         nullptr},
        {"GeneralMentGuide", "General Guide to Mentalists", {}, false, nullptr, nullptr},
        {"GeneralArcGuide", "General Guide to Arcanists", {}, false, nullptr, nullptr},
        {"GeneralGuideMage", "General Guide to Magicians", {}, false, nullptr, nullptr},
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
        {"Information", "&Information", {}, true, nullptr, information},
        {"help", "Help", {}, true, nullptr, help},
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
            a->setShortcut(it->shortcut);
            a->setEnabled(it->enabled);
            if (it->handler) {
                Handler h = it->handler;
                connect(a, &QAction::triggered, this, [this, h] { (this->*h)(); });
            }
        }
    };
    fill(fill, menuBar(), top);
    // Saving reports its outcome, which the menu does not need.
    connect(action("FileSave"), &QAction::triggered, this, [this] { FileSave_Click(); });
}

QAction *MainWindow::action(const char *name) const
{
    return findChild<QAction *>(QLatin1String(name));
}

void MainWindow::setPlan(const PlanState &plan)
{
    m_plan = plan;
    render();
}

// ---------------------------------------------------------------------------------------------
// Start-up

void MainWindow::Form_Load()
{
    resetInfobox({QStringLiteral("Exp"), QStringLiteral("Exp to level"),
                  QStringLiteral("Exp for next level")});
    const QPixmap boxPicture = m_box[0]->pixmap();
    for (int b = 1; b < kSlots; ++b)
        m_box[b]->setPixmap(boxPicture);
    m_gameDir = lookUpGameDirectory().trimmed();
    m_msdir->setText(m_gameDir);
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

void MainWindow::Setup()
{
    for (int i = 1; i < kRows; ++i) {
        for (int b = 0; b < kSlots; ++b) {
            auto copy = [&](std::array<QLabel *, kRows> &array, const char *kind) {
                const QLabel *first = array[0];
                const QLabel *above = array[i - 1];
                auto *l = new PlainLabel(first->text(), m_box[b]);
                l->setObjectName(
                    QStringLiteral("SB%1%2(%3)").arg(b + 1).arg(QLatin1String(kind)).arg(i + 1));
                l->setGeometry(first->x(), above->y() + kRowStep, first->width(), first->height());
                l->setAlignment(first->alignment());
                l->setMouseTracking(true);
                l->installEventFilter(this);
                l->show();
                array[i] = l;
            };
            copy(m_spell[b], "Spell1");
            copy(m_req[b], "Req1");
        }
    }
    for (int b = 0; b < kSlots; ++b) {
        m_spell[b][kRows - 1]->hide();
        m_req[b][kRows - 1]->hide();
    }
}

// ---------------------------------------------------------------------------------------------
// New plans

void MainWindow::startPlan(Profession profession)
{
    // The new plan empties the research record along with everything else.
    resetInfobox({QStringLiteral("Exp: 0"), QStringLiteral("Exp to level: 500"),
                  QStringLiteral("Exp for level 2: 500")});
    newPlanOf(profession);
}

void MainWindow::newPlanOf(Profession profession)
{
    const bool selectionChanged = newPlan(m_plan, profession);
    render();
    if (selectionChanged) {
        // List 1's option button became selected: its own handling moves the focus there and
        // plays the selection sound.
        m_check[0]->setFocus();
        playClick();
    }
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

void MainWindow::display(Profession profession, int slot)
{
    showList(m_plan, profession, slot);
    render();
}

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

void MainWindow::List_Click(int slot)
{
    m_check[slot - 1]->setFocus();
    const bool changed = selectList(m_plan, slot);
    render();
    // Setting the option button runs its handler, which plays the selection sound; choosing the
    // list that is already selected stays quiet.
    if (changed)
        playClick();
}

void MainWindow::ListCheck_Click(int slot)
{
    if (m_plan.selected != slot)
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
// Research and undo

void MainWindow::Research_MouseUp(int, int, int, int)
{
    playClick();
    switch (m_plan.profession) {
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
}

void MainWindow::researchStep()
{
    const ResearchOutcome outcome = research(m_plan);
    render();
    if (outcome == ResearchOutcome::MaxLevel)
        dialogs::information(this, QStringLiteral("You can't level any higher then 31!"));
}

void MainWindow::Research_Mage() { researchStep(); }
void MainWindow::Research_Ment() { researchStep(); }
void MainWindow::Research_Arc() { researchStep(); }
void MainWindow::Research_Cleric() { researchStep(); }

void MainWindow::EditResearchList_Click() { Research_MouseUp(0, 0, 0, 0); }

void MainWindow::EditUndo_Click()
{
    const UndoOutcome out = undo(m_plan);
    if (out.slot == 0)
        return;
    if (out.selectionChanged)
        m_check[out.slot - 1]->setFocus();
    render();
    if (out.selectionChanged)
        playClick();
    if (out.undone) {
        Exp();
        playClick();
    }
}

// ---------------------------------------------------------------------------------------------
// Experience box

void MainWindow::resetInfobox(const QStringList &lines)
{
    {
        const QSignalBlocker block(m_infobox);
        m_infobox->clear();
        m_infobox->addItems(lines);
        m_infobox->setCurrentIndex(0);
    }
    Infobox_Click();
}

void MainWindow::Exp()
{
    const int position = m_infobox->currentIndex();
    const std::vector<std::string> lines = experienceLines(m_plan.level);
    bool selected = false;
    {
        const QSignalBlocker block(m_infobox);
        if (int(lines.size()) == m_infobox->count()) {
            // The same number of lines: rewriting them in place leaves the box as a refill
            // would, without the combo box measuring and laying out its list again.
            for (int i = 0; i < m_infobox->count(); ++i) {
                const QString line = QString::fromStdString(lines[i]);
                if (m_infobox->itemText(i) != line)
                    m_infobox->setItemText(i, line);
            }
        } else {
            m_infobox->clear();
            for (const std::string &line : lines)
                m_infobox->addItem(QString::fromStdString(line));
        }
        // A position that the new lines do not have (level 0, or the one line of level 31)
        // leaves the box with nothing selected.
        selected = position >= 0 && position < m_infobox->count();
        m_infobox->setCurrentIndex(selected ? position : -1);
    }
    if (selected)
        Infobox_Click();
}

void MainWindow::Infobox_Click() { setHelp(kInfoboxHelp); }

void MainWindow::Infobox_DropDown() { playClick(); }

// ---------------------------------------------------------------------------------------------
// Plan file, printing and closing

MainWindow::SaveResult MainWindow::FileSave_Click()
{
    const std::optional<QString> entered =
        dialogs::getText(this, QStringLiteral("Name"), planNamePrompt(m_plan.profession),
                         proposedPlanName(m_plan.profession));
    if (!entered || entered->isEmpty())
        return SaveResult::NotSaved;
    // Only a plain file name in the program's folder is written; anything else is refused
    // before the disk is touched.
    const NameCheck name = checkPlanName(*entered);
    if (!name.ok()) {
        dialogs::information(this, name.error);
        return SaveResult::Failed;
    }
    const QString path = planFilePath(QCoreApplication::applicationDirPath(), name.fileName);
    if (QFileInfo::exists(path) &&
        dialogs::question(this, overwriteQuestion(name.fileName)) != dialogs::Answer::Yes)
        return SaveResult::NotSaved;
    const WriteResult written = writePlanFile(path, planFileText(m_plan, *entered));
    if (!written.ok) {
        dialogs::information(this, written.message);
        return SaveResult::Failed;
    }
    dialogs::information(this, savedMessage(path));
    return SaveResult::Saved;
}

void MainWindow::FilePrint_Click()
{
    if (m_plan.level == 0)
        return;
    const PrintResult printed = printLines(printoutLines(m_plan));
    if (!printed.ok)
        dialogs::information(this, printed.message);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_plan.level > 7) {
        switch (dialogs::question(this, QStringLiteral("Do you want to save before you exit?"))) {
        case dialogs::Answer::Yes:
            // A plan that could not be written stays open rather than being lost.
            if (FileSave_Click() == SaveResult::Failed) {
                event->ignore();
                return;
            }
            break;
        case dialogs::Answer::No:
            break;
        default:
            event->ignore();
            return;
        }
    }
    if (m_hear)
        m_hear->abort();
    event->accept();
}

void MainWindow::FileExit_Click() { close(); }

// ---------------------------------------------------------------------------------------------
// Hear Spell and web pages

void MainWindow::InfoListen_Click() { m_hear->hearSpell(m_plan); }

void MainWindow::SPweb_Click() { openDefault(QLatin1String(webSites::spWeb.address)); }
void MainWindow::website1_Click() { openDefault(QLatin1String(webSites::website1.address)); }
void MainWindow::msofical_Click() { openDefault(QLatin1String(webSites::msofical.address)); }
void MainWindow::everything_Click() { openDefault(QLatin1String(webSites::everything.address)); }
void MainWindow::Web3_Click() { openDefault(QLatin1String(webSites::web3.address)); }

// ---------------------------------------------------------------------------------------------
// Reference screens. They read the profession and the selected list and change nothing.

template <typename Texts> void MainWindow::showBoxes(const Texts &texts)
{
    // One box after the other, each after the one before is closed.
    for (const auto &text : texts)
        dialogs::information(this, qs(text));
}

void MainWindow::Infowalls_Click()
{
    const std::string_view walls = wallsText(professionName(m_plan.profession));
    if (!walls.empty())
        dialogs::information(this, qs(walls));
}

void MainWindow::infolist_Click()
{
    showBoxes(info::spellListAdvice(professionName(m_plan.profession), m_plan.selected));
}

void MainWindow::rapid_Click() { dialogs::information(this, qs(info::rapidText())); }

void MainWindow::InfoProfession_Click()
{
    showBoxes(info::professionBoxes(professionName(m_plan.profession)));
}

void MainWindow::Infostats_Click()
{
    dialogs::information(this, qs(info::statsIntro()));
    dialogs::information(this, qs(info::statsList()));
    const std::string_view advice = info::statAdvice(professionName(m_plan.profession));
    if (!advice.empty())
        dialogs::information(this, qs(advice));
    dialogs::information(this, qs(info::statsCathedral()));
    if (dialogs::question(this, qs(info::statsQuestion())) == dialogs::Answer::Yes)
        openDefault(programFile(QStringLiteral("stats.htm")));
}

void MainWindow::openDocumentInEditor(const QString &document)
{
    const QString path = programFile(document);
    if (!openInEditor(path))
        dialogs::information(this, editorFailureMessage(document, programDirectory()));
}

void MainWindow::GeneralClericGuide_Click() { openDocumentInEditor(QStringLiteral("guidec.txt")); }
void MainWindow::HelpSuck_Click() { openDocumentInEditor(QStringLiteral("suck.txt")); }
void MainWindow::HelpHow_Click() { showBoxes(info::howToUseBoxes()); }
void MainWindow::helphacks_Click() { dialogs::information(this, qs(info::hackersText())); }
void MainWindow::HelpLingo_Click() { showBoxes(info::lingoBoxes()); }
void MainWindow::HelpAbout_Click() { showBoxes(info::aboutBoxes()); }
void MainWindow::Notes_Click() { dialogs::information(this, qs(info::noteText())); }
void MainWindow::ms2_Click() { dialogs::information(this, qs(info::sequelText())); }
void MainWindow::nextver_Click() { dialogs::information(this, qs(info::nextVersionText())); }

// ---------------------------------------------------------------------------------------------
// Sound and help line

void MainWindow::playClick() { m_sound->play(soundPath(m_gameDir, kClickSound)); }

void MainWindow::setHelp(const QString &text)
{
    if (m_helper->text() == text)
        return;
    m_helper->setText(text);
    // The help line grows downwards to fit its text.
    const int height = text.isEmpty() ? 25 : std::max(25, m_helper->heightForWidth(386));
    m_helper->resize(386, height);
}

std::optional<QString> MainWindow::helpTextFor(QObject *watched) const
{
    if (watched == m_form)
        return QString();
    if (watched == m_profession)
        return QStringLiteral("This is what class you are planning");
    if (watched == m_currentLevel)
        return QStringLiteral("This is what level your ") + m_profession->text() +
               QStringLiteral(" is right now");
    if (watched == m_research)
        return QStringLiteral("Click here to research the current spell.");
    if (watched == m_box[0])
        return QStringLiteral("This is a list of the spells in the spell list you have chosen, "
                              "the numbers are the required level for that spell");
    for (int i = 0; i < kSlots; ++i)
        if (watched == m_list[i] || watched == m_check[i])
            return kListHelp;
    return std::nullopt; // the help line stays as it is
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        if (const std::optional<QString> text = helpTextFor(watched))
            setHelp(*text);
        return watched != m_form; // controls keep their moves from the background
    }
    case QEvent::MouseButtonRelease: {
        const auto *me = static_cast<QMouseEvent *>(event);
        const QPoint pos = me->position().toPoint();
        if (watched == m_research && m_research->rect().contains(pos)) {
            Research_MouseUp(vbButton(me->button()),
                             int(me->modifiers() & Qt::ShiftModifier ? 1 : 0), pos.x(), pos.y());
            return true;
        }
        for (int i = 0; i < kSlots; ++i)
            if (watched == m_list[i] && m_list[i]->rect().contains(pos)) {
                List_Click(i + 1);
                return true;
            }
        break;
    }
    case QEvent::KeyPress: {
        const auto *ke = static_cast<QKeyEvent *>(event);
        if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) &&
            std::find(m_check.begin(), m_check.end(), watched) != m_check.end()) {
            Research_MouseUp(0, 0, 0, 0);
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        if (watched == m_infobox)
            setHelp(kInfoboxHelp);
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Drawing the plan into the controls

void MainWindow::render()
{
    const PlanState &p = m_plan;
    PlanState &d = m_drawn;
    const bool all = !m_drawnOnce;
    const QColor windowText = QApplication::palette().color(QPalette::WindowText);
    auto colourOf = [&](RowColour c) {
        switch (c) {
        case RowColour::WindowText:
            return windowText;
        case RowColour::Green:
            return kGreen;
        case RowColour::Gray:
            break;
        }
        return kGray;
    };

    if (all || d.level != p.level)
        m_currentLevel->setText(QString::number(p.level));

    if ((all || d.profession != p.profession) && p.profession != Profession::None) {
        m_profession->setText(qs(professionName(p.profession)));
        for (int s = 1; s <= kSlots; ++s) {
            if (const SpellList *list = spellList(p.profession, s)) {
                m_list[s - 1]->setText(qs(list->caption));
                m_list[s - 1]->adjustSize();
            }
        }
        const bool slot5 = p.slotShown(5);
        m_list[4]->setVisible(slot5);
        m_known[4]->setVisible(slot5);
        m_check[4]->setVisible(slot5);
    }

    for (int s = 0; s < kSlots; ++s)
        if (all || d.known[s] != p.known[s])
            m_known[s]->setText(QString::number(p.known[s]));

    if (all || d.selected != p.selected) {
        for (int s = 0; s < kSlots; ++s) {
            const QColor c = p.selected == s + 1 ? kDarkRed : windowText;
            setForeground(m_list[s], c);
            setForeground(m_known[s], c);
        }
        for (QRadioButton *check : m_check) {
            const QSignalBlocker block(check);
            if (p.selected == 0) {
                check->setAutoExclusive(false);
                check->setChecked(false);
                check->setAutoExclusive(true);
            }
        }
        if (p.selected > 0) {
            const QSignalBlocker block(m_check[p.selected - 1]);
            m_check[p.selected - 1]->setChecked(true);
        }
    }

    if (all || d.shownBox != p.shownBox) {
        for (int b = 0; b < kSlots; ++b) {
            if (b + 1 == p.shownBox) {
                m_box[b]->move(kDisplayPos);
                m_box[b]->show();
            } else {
                m_box[b]->hide();
            }
        }
    }

    for (int b = 0; b < kSlots; ++b) {
        if ((all || d.boxContent[b] != p.boxContent[b]) &&
            p.boxContent[b].profession != Profession::None) {
            const SpellList *list = spellList(p.boxContent[b].profession, p.boxContent[b].slot);
            // Rows 1 to 12 always; row 13 belongs to the one list that has it.
            const int rows = list->spells.size() >= std::size_t(kRows) ? kRows : kRows - 1;
            for (int r = 1; r <= rows; ++r) {
                const Spell *spell = spellAt(*list, r);
                m_spell[b][r - 1]->setText(spell ? qs(spell->name) : QString());
                m_req[b][r - 1]->setText(spell ? QString::number(spell->level) : QString());
            }
        }
        for (int r = 0; r < kRows; ++r) {
            if (all || d.rowColour[b][r] != p.rowColour[b][r]) {
                const QColor c = colourOf(p.rowColour[b][r]);
                setForeground(m_spell[b][r], c);
                setForeground(m_req[b][r], c);
            }
        }
    }
    if (all || d.box3Row13 != p.box3Row13) {
        m_spell[2][kRows - 1]->setVisible(p.box3Row13);
        m_req[2][kRows - 1]->setVisible(p.box3Row13);
    }

    syncList(m_recorder, d.recorder, p.recorder, [](int slot) { return QString::number(slot); });
    for (int s = 0; s < kSlots; ++s)
        syncList(m_spellgot[s], d.spellgot[s], p.spellgot[s],
                 [](std::string_view e) { return qs(e); });

    d = p;
    m_drawnOnce = true;
}

} // namespace quillmark
