// The message boxes as the player sees them: real boxes, shown by the window's own menu items,
// read and closed by a timer while they wait.

#include "app/dialogs.h"
#include "app/main_window.h"
#include "qt_printers.h"
#include "support/recording_sound_player.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace quillmark;

namespace {

struct SeenBox {
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QStringList lines;   // the text's lines
    int labelWidth = 0;  // room for the text
    int lineHeight = 0;  // what a line of the text takes
    int labelHeight = 0; // what the whole text takes
    int width = 0;
    bool buttonIcons = false;
    QFont font;
};

// A desktop whose theme puts stock icons on dialog buttons, as most Linux desktops' do (the
// offscreen platform's does not).
class IconButtonsStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_style = QApplication::style()->name();
        QApplication::setStyle(new IconButtonsStyle(QStyleFactory::create(m_style)));
        ASSERT_TRUE(prefix.isValid());
        qputenv("WINEPREFIX", prefix.path().toUtf8());
        window = std::make_unique<MainWindow>(WindowSettings{programDir.path(), &sound});
        window->show();
    }

    // Triggers a menu item and returns every box it showed, each closed as soon as it was read.
    std::vector<SeenBox> boxesOf(const char *item)
    {
        std::vector<SeenBox> seen;
        QTimer reader;
        reader.setInterval(10);
        QObject::connect(&reader, &QTimer::timeout, [&] {
            if (auto *input = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())) {
                SeenBox s;
                s.text = input->labelText();
                for (QAbstractButton *button : input->findChildren<QAbstractButton *>())
                    s.buttonIcons = s.buttonIcons || !button->icon().isNull();
                seen.push_back(s);
                input->reject();
                return;
            }
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            SeenBox s;
            s.text = box->text();
            s.icon = box->icon();
            s.buttons = box->standardButtons();
            s.lines = box->text().split(QLatin1Char('\n'));
            s.labelWidth = label->contentsRect().width();
            s.lineHeight = QFontMetrics(label->font()).height();
            s.labelHeight = label->height();
            s.width = box->width();
            s.font = label->font();
            for (QAbstractButton *button : box->buttons())
                s.buttonIcons = s.buttonIcons || !button->icon().isNull();
            seen.push_back(s);
            box->done(QMessageBox::Cancel);
        });
        reader.start();
        window->findChild<QAction *>(QLatin1String(item))->trigger();
        return seen;
    }

    void TearDown() override
    {
        window.reset();
        QApplication::setStyle(QStyleFactory::create(m_style));
    }

    QString m_style;
    QTemporaryDir prefix;
    QTemporaryDir programDir;
    RecordingSoundPlayer sound;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(MessageBoxTest, GlossaryEntriesEachOnOneLine)
{
    const std::vector<SeenBox> boxes = boxesOf("HelpLingo");
    ASSERT_EQ(boxes.size(), 3u);
    for (int b = 0; b < 2; ++b) {
        const SeenBox &box = boxes[std::size_t(b)];
        const QFontMetrics metrics(box.font);
        for (const QString &line : box.lines)
            EXPECT_LE(metrics.horizontalAdvance(line), box.labelWidth) << line.toStdString();
        // No line was broken: the text is exactly as tall as its lines.
        EXPECT_LT(box.labelHeight, (box.lines.size() + 1) * box.lineHeight);
        EXPECT_EQ(box.icon, QMessageBox::NoIcon);
        EXPECT_EQ(box.buttons, QMessageBox::Ok);
        EXPECT_FALSE(box.buttonIcons);
    }
    for (const char *entry : {"Rez Pup = ", "Lag Bolt = ", "Mage Stack = ", "Walled = "}) {
        const bool found = std::any_of(boxes.begin(), boxes.begin() + 2, [&](const SeenBox &b) {
            return std::any_of(b.lines.begin(), b.lines.end(), [&](const QString &line) {
                return line.startsWith(QLatin1String(entry));
            });
        });
        EXPECT_TRUE(found) << entry;
    }
}

TEST_F(MessageBoxTest, NarrowBoxKeepsTheTitleWholeAndQuestionsTheirIcon)
{
    const std::vector<SeenBox> walls = boxesOf("Infowalls");
    ASSERT_EQ(walls.size(), 1u);
    QFont titleFont = walls[0].font;
    titleFont.setBold(true);
    // Room for "Quillmark" and the window manager's buttons beside it.
    EXPECT_GE(walls[0].width, QFontMetrics(titleFont).horizontalAdvance("Quillmark") + 100);
    EXPECT_FALSE(walls[0].buttonIcons);

    // The stats series ends in a question, which the timer cancels.
    const std::vector<SeenBox> stats = boxesOf("Infostats");
    ASSERT_FALSE(stats.empty());
    const SeenBox &question = stats.back();
    EXPECT_EQ(question.icon, QMessageBox::Question);
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_FALSE(question.buttonIcons);
    // The name box of File > Save has text-only buttons too.
    const std::vector<SeenBox> save = boxesOf("FileSave");
    ASSERT_EQ(save.size(), 1u);
    EXPECT_TRUE(save[0].text.startsWith("Name of Magician")) << save[0].text.toStdString();
    EXPECT_FALSE(save[0].buttonIcons);

    // A paragraph too long for one line is wrapped within the screen.
    EXPECT_GE(question.labelHeight, 2 * question.lineHeight);
    EXPECT_LT(question.width, window->screen()->availableGeometry().width());
}

// A choice's access key answers the box within the key press itself: Qt's own buttons show
// themselves pressed for a tenth of a second first, which delays the file dialog of Compare With.
TEST_F(MessageBoxTest, AChoiceTakenByItsAccessKeyAnswersAtOnce)
{
    bool shownAfterTheKey = true;
    bool answered = false;
    QTimer chooser;
    chooser.setInterval(10);
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (answered || !box || !box->isVisible() || !QTest::qWaitForWindowActive(box))
            return;
        answered = true;
        QTest::keyClick(box, Qt::Key_C, Qt::AltModifier);
        shownAfterTheKey = box->isVisible();
        box->done(QMessageBox::Cancel); // should the key not have answered it
    });
    chooser.start();
    const std::optional<int> choice =
        dialogs::choose(window.get(), QStringLiteral("Which one?"),
                        {QStringLiteral("A Plan &File..."), QStringLiteral("The &Clipboard")});
    EXPECT_TRUE(answered);
    EXPECT_FALSE(shownAfterTheKey);
    EXPECT_EQ(choice, std::optional<int>(1));
}
